:for L0 a aaaaaaaaaaaaaaaa 1
:for L1 a aaaaaaaaaaaaaaaa 1
:for L2 a aaaaaaaaaaaaaaaa 1
:for L3 a aaaaaaaaaaaaaaaa 1
:for L4 a aaaaaaaaaaaaaaaa 1
:for L5 a aaaaaaaaaaaaaaaa 1
:for L6 a aaaaaaaaaaaaaaaa 1
:for L7 a aaaaaaaaaaaaaaaa 1
set_band_w a
