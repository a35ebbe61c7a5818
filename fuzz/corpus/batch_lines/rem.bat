set_band_w 1
:rem_start
load_I0_files NEW a.tif
:end
:rem_end
set_band_h 2
