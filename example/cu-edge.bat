# Example: a copper disc over the Cu K edge (written by tools/make_example_stack).
# Run from the top of the source tree: each image's energy is in its file name.
# A 3 x 3 pixel box
set_band_w 1
set_band_h 1
load_I0_files NEW \
  example/i0_08790_0000.tif \
  example/i0_08900_0000.tif \
  example/i0_09000_0000.tif \
  example/i0_09100_0000.tif \
  example/i0_09310_0000.tif
load_I1_files NEW \
  example/i1_08800_0000.tif \
  example/i1_08816_0000.tif \
  example/i1_08832_0000.tif \
  example/i1_08848_0000.tif \
  example/i1_08864_0000.tif \
  example/i1_08880_0000.tif \
  example/i1_08896_0000.tif \
  example/i1_08912_0000.tif \
  example/i1_08928_0000.tif \
  example/i1_08944_0000.tif \
  example/i1_08960_0000.tif \
  example/i1_08962_5000.tif \
  example/i1_08965_0000.tif \
  example/i1_08967_5000.tif \
  example/i1_08970_0000.tif \
  example/i1_08972_5000.tif \
  example/i1_08975_0000.tif \
  example/i1_08977_5000.tif \
  example/i1_08980_0000.tif \
  example/i1_08982_5000.tif \
  example/i1_08985_0000.tif \
  example/i1_08987_5000.tif \
  example/i1_08990_0000.tif \
  example/i1_08992_5000.tif \
  example/i1_08995_0000.tif \
  example/i1_08997_5000.tif \
  example/i1_09000_0000.tif \
  example/i1_09002_5000.tif \
  example/i1_09005_0000.tif \
  example/i1_09007_5000.tif \
  example/i1_09010_0000.tif \
  example/i1_09030_0000.tif \
  example/i1_09050_0000.tif \
  example/i1_09070_0000.tif \
  example/i1_09090_0000.tif \
  example/i1_09110_0000.tif \
  example/i1_09130_0000.tif \
  example/i1_09150_0000.tif \
  example/i1_09170_0000.tif \
  example/i1_09190_0000.tif \
  example/i1_09210_0000.tif \
  example/i1_09230_0000.tif \
  example/i1_09250_0000.tif \
  example/i1_09270_0000.tif \
  example/i1_09290_0000.tif
# The spectrum of a pixel on the disc
move_position 24 30
# The energy shift of the edge against a copper foil, block by block over the
# middle of the disc, shown over the image
calib_load_std example/cu-std.dat
select_region 16 16 48 48
calib_exec
select_disp_image 2
