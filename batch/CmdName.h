#pragma once
// The two vocabularies of the batch language with their codes: the control keywords,
// which the interpreter runs itself, and the command words, which the executor on the
// main window carries out. Scripts are written in words; the interpreter and the
// executor switch on the codes. Words match without regard to case.

#include "batch/CmdLine.h"

#include <QString>
#include <QVector>

struct CmdName {
    int code;
    QString name;
};

// Filled once by setupCmdNames(), which initGlobals() (core/Globals.h) calls at start-up
// before any other thread exists once installCmdNames() has registered it; read-only
// afterwards.
extern const QVector<CmdName>& CtrlCmdNames;
extern const QVector<CmdName>& CmdNames;

// Codes of CtrlCmdNames.
enum CtrlCmd { CtrlFor = 0, CtrlNext = 1, CtrlEcho = 2, CtrlRemStart = 3, CtrlRemEnd = 4, CtrlEnd = 5 };

// What a lookup gives for a word that is in no row: the row count of the table. The
// executor dispatches a word that is no command as case kCmdNotFound.
constexpr int kCtrlCmdNotFound = 6;
constexpr int kCmdNotFound = 114;

// Every command of the batch language, one row each: its code, its name in the enum
// BatchCmd and its word as users write it. Both the enum and the table CmdNames are
// built from this one list, so a code, its enumerator and its word cannot drift apart.
// The spellings are the language (the mixed case, "enerugy"): matching ignores case.
#define KV_BATCH_COMMANDS(X) \
    X(0, ClearI1Files, "clear_I1_files") \
    X(1, ClearI0Files, "clear_I0_files") \
    X(2, SetI1EnergyPattern, "set_i1_energy_pattern") \
    X(3, SetI0EnergyPattern, "set_i0_energy_pattern") \
    X(4, LoadI1Files, "load_I1_files") \
    X(5, LoadI0Files, "load_I0_files") \
    X(6, LoadI1FilesOfPattern, "load_I1_files_of_pattern") \
    X(7, LoadI0FilesOfPattern, "load_I0_files_of_pattern") \
    X(8, CutFI0, "cut_f_i0") \
    X(9, CutFI1, "cut_f_i1") \
    X(10, CutLI0, "cut_l_i0") \
    X(11, CutLI1, "cut_l_i1") \
    X(12, SkipI0, "skip_i0") \
    X(13, SkipI1, "skip_i1") \
    X(14, ShowLatestI0, "show_latest_i0") \
    X(15, ShowLatestI1, "show_latest_i1") \
    X(16, EngByNameI0, "eng_by_name_i0") \
    X(17, EngByNameI1, "eng_by_name_i1") \
    X(18, EngByNameRegExpI0, "eng_by_name_reg_exp_i0") \
    X(19, EngByNameRegExpI1, "eng_by_name_reg_exp_i1") \
    X(20, EngByNameFactorI0, "eng_by_name_factor_i0") \
    X(21, EngByNameFactorI1, "eng_by_name_factor_i1") \
    X(22, EngByCalcI0, "eng_by_calc_i0") \
    X(23, EngByCalcI1, "eng_by_calc_i1") \
    X(24, EngCalcBaseI0, "eng_calc_base_i0") \
    X(25, EngCalcBaseI1, "eng_calc_base_i1") \
    X(26, EngCalcDeltaI0, "eng_calc_delta_i0") \
    X(27, EngCalcDeltaI1, "eng_calc_delta_i1") \
    X(28, EngCalcEndI0, "eng_calc_end_i0") \
    X(29, EngCalcEndI1, "eng_calc_end_i1") \
    X(30, EngCalcNumI0, "eng_calc_num_i0") \
    X(31, EngCalcNumI1, "eng_calc_num_i1") \
    X(32, EngCalcEvenInEngI0, "eng_calc_even_in_eng_i0") \
    X(33, EngCalcEvenInEngI1, "eng_calc_even_in_eng_i1") \
    X(34, EngCalcEvenInDegI0, "eng_calc_even_in_deg_i0") \
    X(35, EngCalcEvenInDegI1, "eng_calc_even_in_deg_i1") \
    X(36, EngCalcDispUnitI0, "eng_calc_disp_unit_i0") \
    X(37, EngCalcDispUnitI1, "eng_calc_disp_unit_i1") \
    X(38, EngByRefI0, "eng_by_ref_i0") \
    X(39, EngByRefI1, "eng_by_ref_i1") \
    X(40, SetFluoType, "set_fluo_type") \
    X(41, SetBandW, "set_band_w") \
    X(42, SetBandH, "set_band_h") \
    X(43, SelectDispImage, "select_disp_image") \
    X(44, SeekImage, "seek_image") \
    X(45, SaveImage, "save_image") \
    X(46, SaveImageWNum, "save_image_w_num") \
    X(47, SaveAllImages, "save_all_images") \
    X(48, SaveData, "save_data") \
    X(49, SaveDataAsTiff, "save_data_as_tiff") \
    X(50, MovePosition, "move_position") \
    X(51, SaveSpectra, "save_spectra") \
    X(52, CbarSetRange, "cbar_set_range") \
    X(53, CbarSetAll, "cbar_set_all") \
    X(54, SelectRegion, "select_region") \
    X(55, ScaleReset, "scale_reset") \
    X(56, ZoomIn, "zoom_in") \
    X(57, XafsViewNormalize, "xafs_view_normalize") \
    X(58, XafsViewEnerugyCorrection, "xafs_view_enerugy_correction") \
    X(59, AnalyzerShowWindow, "analyzer_show_window") \
    X(60, AnalyzerSetLCFStd, "analyzer_set_LCF_std") \
    X(61, AnalyzerSetLCFMode, "analyzer_set_LCF_mode") \
    X(62, AnalyzerExecLCF, "analyzer_exec_LCF") \
    X(63, AnalyzerSelectImage, "analyzer_select_image") \
    X(64, AnalyzerSelectImageType, "analyzer_select_image_type") \
    X(65, AnalyzerSetRaEnergy, "analyzer_set_ra_energy") \
    X(66, AnalyzerSetRaFactor, "analyzer_set_ra_factor") \
    X(67, AnalyzerExecRa, "analyzer_exec_ra") \
    X(68, AnalyzerSetFixedScale, "analyzer_set_fixed_scale") \
    X(69, AnalyzerSetScaleMax, "analyzer_set_scale_max") \
    X(70, AnalyzerSetScaleMin, "analyzer_set_scale_min") \
    X(71, AnalyzerSetDMutScaleMax, "analyzer_set_dMut_scale_max") \
    X(72, AnalyzerSetDMutScaleMin, "analyzer_set_dMut_scale_min") \
    X(73, AnalyzerSetRatioScaleMax, "analyzer_set_ratio_scale_max") \
    X(74, AnalyzerSetRatioScaleMin, "analyzer_set_ratio_scale_min") \
    X(75, AnalyzerViewNormalize, "analyzer_view_normalize") \
    X(76, AnalyzerViewEnerugyCorrection, "analyzer_view_enerugy_correction") \
    X(77, AnalyzerTargetElements, "analyzer_target_elements") \
    X(78, AnalyzerSelectAnalysisMode, "analyzer_select_analysis_mode") \
    X(79, AnalyzerElemsSelectTarget, "analyzer_elems_select_target") \
    X(80, AnalyzerElemsSelectShow, "analyzer_elems_select_show") \
    X(81, AnalyzerElemsSetDeVs, "analyzer_elems_set_deVs") \
    X(82, AnalyzerElemsSetCorrTh, "analyzer_elems_set_corr_th") \
    X(83, AnalyzerElemsSelectDispMode, "analyzer_elems_select_disp_mode") \
    X(84, AnalyzerElemsSetUse, "analyzer_elems_set_use") \
    X(85, AnalyzerElemsSortByAn, "analyzer_elems_sort_by_an") \
    X(86, AnalyzerElemsRoi, "analyzer_elems_roi") \
    X(87, AnalyzerElemsThdmut, "analyzer_elems_thdmut") \
    X(88, AnalyzerElemsNoNeg, "analyzer_elems_no_neg") \
    X(89, AnalyzerElemsBgDMut, "analyzer_elems_bg_dMut") \
    X(90, AnalyzerElemsBgDMutR, "analyzer_elems_bg_dMutR") \
    X(91, AnalyzerElemsBgDE, "analyzer_elems_bg_dE") \
    X(92, AnalyzerElemsBgROI, "analyzer_elems_bg_ROI") \
    X(93, AnalyzerElemsBgNROI, "analyzer_elems_bg_NROI") \
    X(94, AnalyzerExecElems, "analyzer_exec_elems") \
    X(95, CalibShowWindow, "calib_show_window") \
    X(96, CalibLoadStd, "calib_load_std") \
    X(97, CalibSetEdgeEV, "calib_set_edge_eV") \
    X(98, CalibExec, "calib_exec") \
    X(99, CalibLoadMap, "calib_load_map") \
    X(100, CalibClearMap, "calib_clear_map") \
    X(101, CalibSaveMap, "calib_save_map") \
    X(102, SaveDataCfgShowWindow, "saveDataCfg_show_window") \
    X(103, SaveDataCfgSaveAsTiff, "saveDataCfg_save_as_tiff") \
    X(104, SaveDataCfgSaveAsText, "saveDataCfg_save_as_text") \
    X(105, SaveDataCfgTiffFixScale, "saveDataCfg_tiff_fix_scale") \
    X(106, SaveDataCfgTiffScaleMin, "saveDataCfg_tiff_scale_min") \
    X(107, SaveDataCfgTiffScaleMax, "saveDataCfg_tiff_scale_max") \
    X(108, SaveDataCfgTiffAsAnalyzed, "saveDataCfg_tiff_as_analyzed") \
    X(109, SaveDataCfgTextAsCsv, "saveDataCfg_text_as_csv") \
    X(110, SaveDataCfgTextAsSsv, "saveDataCfg_text_as_ssv") \
    X(111, SaveDataCfgTextAsXyz, "saveDataCfg_text_as_xyz") \
    X(112, SaveDataCfgTextAsVals, "saveDataCfg_text_as_vals") \
    X(113, Quit, "quit")

// The code of each command, named; NotFound is what cmdCode() gives for a word that is
// no command. The executor switches on these.
enum class BatchCmd : int {
#define KV_BATCH_CMD_ENUMERATOR(code, id, word) id = code,
    KV_BATCH_COMMANDS(KV_BATCH_CMD_ENUMERATOR)
#undef KV_BATCH_CMD_ENUMERATOR
    NotFound = kCmdNotFound
};

// Fills both tables; a second call adds nothing.
void setupCmdNames();
// Registers setupCmdNames with the program-wide start-up (initGlobals); if that has run
// already, the tables are built at once.
void installCmdNames();

// Only the command word of the line takes part; an empty word matches no row.
int ctrlCmdCode(const CmdLine& c);
bool isCtrlCmd(const CmdLine& c);
int cmdCode(const CmdLine& c);
bool isCmd(const CmdLine& c);
// cmdCode() as the enum.
BatchCmd batchCmdOf(const CmdLine& c);
