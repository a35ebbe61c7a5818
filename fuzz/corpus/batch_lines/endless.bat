:for x $v 1 1000000 0
:echo $v
:next x
