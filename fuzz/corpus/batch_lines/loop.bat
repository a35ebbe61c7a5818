:for i $i 1 3
save_image img$i.tif
:next i
:echo after $i
:end
quit
