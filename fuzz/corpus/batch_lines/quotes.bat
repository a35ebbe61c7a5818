load_I1_files NEW "C:/data dir/a b.tif" \
  c.tif # a comment

# only a comment
   
"" x "#" y
no_such_command 1 2
