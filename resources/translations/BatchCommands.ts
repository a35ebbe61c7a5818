<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>BatchExecutor</name>
    <message>
        <source>%1: no file name given</source>
        <translation>%1: ファイル名が指定されていません</translation>
    </message>
    <message>
        <source>%1: %2 could not be read as a reference spectrum</source>
        <translation>%1: %2 を参照スペクトルとして読み込めませんでした</translation>
    </message>
    <message>
        <source>%1: %2 could not be read as a standard spectrum</source>
        <translation>%1: %2 を標準スペクトルとして読み込めませんでした</translation>
    </message>
    <message>
        <source>%1: no I1 image is loaded</source>
        <translation>%1: I1 画像が読み込まれていません</translation>
    </message>
    <message>
        <source>%1: %2 could not be read as an energy-shift map</source>
        <translation>%1: %2 をエネルギーシフトマップとして読み込めませんでした</translation>
    </message>
    <message>
        <source>%1: the energy-shift map was not written to %2</source>
        <translation>%1: エネルギーシフトマップを %2 に書き込めませんでした</translation>
    </message>
</context>
</TS>
