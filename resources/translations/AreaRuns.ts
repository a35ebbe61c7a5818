<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>AreaRuns</name>
    <message>
        <source>LCF run</source>
        <translation>LCF マッピング</translation>
    </message>
    <message>
        <source>Element run</source>
        <translation>元素マッピング</translation>
    </message>
    <message>
        <source>%1 not started: the Analyzer is not in &quot;%2&quot; mode.</source>
        <translation>%1 は開始しません: Analyzer が「%2」モードではありません。</translation>
    </message>
    <message>
        <source>%1 stopped: the Analyzer left &quot;%2&quot; mode.</source>
        <translation>%1 を中止しました: Analyzer が「%2」モードから外れました。</translation>
    </message>
</context>
</TS>
