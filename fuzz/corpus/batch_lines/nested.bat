:for a $a 1 2
:for b $b 3 1 -1
move_position $a $b
:next b
:next a
:next nobody
quit
