<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>Calibration</name>
    <message>
        <source>No standard spectrum: select the standard (Select Std.) before Exec Calib.</source>
        <translation>標準スペクトルがありません: Exec Calib. の前に標準 (Select Std.) を選んでください。</translation>
    </message>
    <message>
        <source>No block of the calibration area lies inside the image.</source>
        <translation>較正範囲のブロックが画像の中にひとつもありません。</translation>
    </message>
</context>
</TS>
