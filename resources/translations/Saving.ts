<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>SaveDataCfg</name>
    <message>
        <source>Save Data Configuration</source>
        <translation>データ保存の設定</translation>
    </message>
    <message>
        <source>Save as Tiff</source>
        <translation>Tiff で保存</translation>
    </message>
    <message>
        <source>Fixed Scale</source>
        <translation>固定スケール</translation>
    </message>
    <message>
        <source>Min</source>
        <translation>最小</translation>
    </message>
    <message>
        <source>  Max</source>
        <translation>  最大</translation>
    </message>
    <message>
        <source>Save as Analyzed Area Size and Resolution</source>
        <translation>解析範囲のサイズと分解能で保存</translation>
    </message>
    <message>
        <source>Save as Text data</source>
        <translation>テキストデータで保存</translation>
    </message>
    <message>
        <source>Comma Separated</source>
        <translation>カンマ区切り</translation>
    </message>
    <message>
        <source>Space Separated</source>
        <translation>スペース区切り</translation>
    </message>
    <message>
        <source>X Y Val : 1point/1line</source>
        <translation>X Y 値 : 1行に1点</translation>
    </message>
    <message>
        <source>Val1 Val2 Val3... : each Y line</source>
        <translation>値1 値2 値3... : Y の行ごと</translation>
    </message>
</context>
<context>
    <name>Saving</name>
    <message>
        <source>Cannot save %1: no file name given</source>
        <translation>%1 を保存できません: ファイル名がありません</translation>
    </message>
    <message>
        <source>Cannot save image %1: there is no picture to save</source>
        <translation>画像 %1 を保存できません: 保存する画像がありません</translation>
    </message>
    <message>
        <source>Cannot save image %1: no image format for the suffix &quot;%2&quot;</source>
        <translation>画像 %1 を保存できません: 拡張子 &quot;%2&quot; に対応する画像形式がありません</translation>
    </message>
    <message>
        <source>Cannot save image %1: %2</source>
        <translation>画像 %1 を保存できません: %2</translation>
    </message>
    <message>
        <source>the image</source>
        <translation>画像</translation>
    </message>
    <message>
        <source>the LCF maps</source>
        <translation>LCF マップ</translation>
    </message>
    <message>
        <source>Nothing saved as %1: no reference row in use holds a map</source>
        <translation>%1 には何も保存されていません: 使用中の参照行にマップがありません</translation>
    </message>
    <message>
        <source>the data</source>
        <translation>データ</translation>
    </message>
    <message>
        <source>Cannot save data %1: no result map is selected</source>
        <translation>データ %1 を保存できません: 結果マップが選択されていません</translation>
    </message>
    <message>
        <source>Cannot save data %1: the map %2 holds no values</source>
        <translation>データ %1 を保存できません: マップ %2 に値がありません</translation>
    </message>
    <message>
        <source>Cannot save data %1: the area&apos;s %2 x %3 blocks do not fit into the map&apos;s %4 x %5 pixels</source>
        <translation>データ %1 を保存できません: 範囲の %2 x %3 ブロックがマップの %4 x %5 ピクセルに収まりません</translation>
    </message>
    <message>
        <source>Cannot write TIFF %1</source>
        <translation>TIFF %1 を書き込めません</translation>
    </message>
    <message>
        <source>Cannot write text data %1</source>
        <translation>テキストデータ %1 を書き込めません</translation>
    </message>
    <message>
        <source>Cannot save flat.dat and dark.dat: no image is loaded</source>
        <translation>flat.dat と dark.dat を保存できません: 画像が読み込まれていません</translation>
    </message>
</context>
</TS>
