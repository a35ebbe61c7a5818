:for n $n 001 010 4
:echo file$n
load_I1_files NEW data/i1_$n.tif
:next n
