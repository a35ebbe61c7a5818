#include "batch/CmdName.h"

#include "core/Globals.h"

namespace {

QVector<CmdName> ctrlTable;
QVector<CmdName> cmdTable;

// The words as users write them in their scripts; a row's code is its index. The
// spellings are the language (the mixed case, "enerugy"), so they stay as they are:
// matching ignores case anyway.
const char* const ctrlWords[] = {":for", ":next", ":echo", ":rem_start", ":rem_end", ":end"};

const char* const cmdWords[] = {
    "clear_I1_files", // 0
    "clear_I0_files",
    "set_i1_energy_pattern",
    "set_i0_energy_pattern",
    "load_I1_files",
    "load_I0_files",
    "load_I1_files_of_pattern",
    "load_I0_files_of_pattern",
    "cut_f_i0",
    "cut_f_i1",
    "cut_l_i0", // 10
    "cut_l_i1",
    "skip_i0",
    "skip_i1",
    "show_latest_i0",
    "show_latest_i1",
    "eng_by_name_i0",
    "eng_by_name_i1",
    "eng_by_name_reg_exp_i0",
    "eng_by_name_reg_exp_i1",
    "eng_by_name_factor_i0", // 20
    "eng_by_name_factor_i1",
    "eng_by_calc_i0",
    "eng_by_calc_i1",
    "eng_calc_base_i0",
    "eng_calc_base_i1",
    "eng_calc_delta_i0",
    "eng_calc_delta_i1",
    "eng_calc_end_i0",
    "eng_calc_end_i1",
    "eng_calc_num_i0", // 30
    "eng_calc_num_i1",
    "eng_calc_even_in_eng_i0",
    "eng_calc_even_in_eng_i1",
    "eng_calc_even_in_deg_i0",
    "eng_calc_even_in_deg_i1",
    "eng_calc_disp_unit_i0",
    "eng_calc_disp_unit_i1",
    "eng_by_ref_i0",
    "eng_by_ref_i1",
    "set_fluo_type", // 40
    "set_band_w",
    "set_band_h",
    "select_disp_image",
    "seek_image",
    "save_image",
    "save_image_w_num",
    "save_all_images",
    "save_data",
    "save_data_as_tiff",
    "move_position", // 50
    "save_spectra",
    "cbar_set_range",
    "cbar_set_all",
    "select_region",
    "scale_reset",
    "zoom_in",
    "xafs_view_normalize",
    "xafs_view_enerugy_correction",
    "analyzer_show_window",
    "analyzer_set_LCF_std", // 60
    "analyzer_set_LCF_mode",
    "analyzer_exec_LCF",
    "analyzer_select_image",
    "analyzer_select_image_type",
    "analyzer_set_ra_energy",
    "analyzer_set_ra_factor",
    "analyzer_exec_ra",
    "analyzer_set_fixed_scale",
    "analyzer_set_scale_max",
    "analyzer_set_scale_min", // 70
    "analyzer_set_dMut_scale_max",
    "analyzer_set_dMut_scale_min",
    "analyzer_set_ratio_scale_max",
    "analyzer_set_ratio_scale_min",
    "analyzer_view_normalize",
    "analyzer_view_enerugy_correction",
    "analyzer_target_elements",
    "analyzer_select_analysis_mode",
    "analyzer_elems_select_target",
    "analyzer_elems_select_show", // 80
    "analyzer_elems_set_deVs",
    "analyzer_elems_set_corr_th",
    "analyzer_elems_select_disp_mode",
    "analyzer_elems_set_use",
    "analyzer_elems_sort_by_an",
    "analyzer_elems_roi",
    "analyzer_elems_thdmut",
    "analyzer_elems_no_neg",
    "analyzer_elems_bg_dMut",
    "analyzer_elems_bg_dMutR", // 90
    "analyzer_elems_bg_dE",
    "analyzer_elems_bg_ROI",
    "analyzer_elems_bg_NROI",
    "analyzer_exec_elems",
    "calib_show_window",
    "calib_load_std",
    "calib_set_edge_eV",
    "calib_exec",
    "calib_load_map",
    "calib_clear_map", // 100
    "calib_save_map",
    "saveDataCfg_show_window",
    "saveDataCfg_save_as_tiff",
    "saveDataCfg_save_as_text",
    "saveDataCfg_tiff_fix_scale",
    "saveDataCfg_tiff_scale_min",
    "saveDataCfg_tiff_scale_max",
    "saveDataCfg_tiff_as_analyzed",
    "saveDataCfg_text_as_csv",
    "saveDataCfg_text_as_ssv", // 110
    "saveDataCfg_text_as_xyz",
    "saveDataCfg_text_as_vals",
    "quit",
};

static_assert(sizeof(ctrlWords) / sizeof(ctrlWords[0]) == kCtrlCmdNotFound, "control keywords");
static_assert(sizeof(cmdWords) / sizeof(cmdWords[0]) == kCmdNotFound, "command words");

// Walks a table from its first row; both the word and each row are upper-cased with
// the Unicode-aware QString::toUpper. Reads the table through const access only, so
// the interpreter's thread and the GUI thread may look up at the same time.
int codeOf(const QVector<CmdName>& table, const QString& word, int notFound)
{
    if (word.isEmpty())
        return notFound;
    const QString upper = word.toUpper();
    for (const CmdName& row : table) {
        if (row.name.toUpper() == upper)
            return row.code;
    }
    return notFound;
}

} // namespace

const QVector<CmdName>& CtrlCmdNames = ctrlTable;
const QVector<CmdName>& CmdNames = cmdTable;

void setupCmdNames()
{
    // Built once, before any other thread exists; a second call must not append the
    // rows again.
    if (!ctrlTable.isEmpty())
        return;
    int code = 0;
    for (const char* w : ctrlWords)
        ctrlTable.append(CmdName{code++, QString::fromLatin1(w)});
    code = 0;
    for (const char* w : cmdWords)
        cmdTable.append(CmdName{code++, QString::fromLatin1(w)});
}

int ctrlCmdCode(const CmdLine& c)
{
    return codeOf(CtrlCmdNames, c.command, kCtrlCmdNotFound);
}

bool isCtrlCmd(const CmdLine& c)
{
    return ctrlCmdCode(c) != kCtrlCmdNotFound;
}

int cmdCode(const CmdLine& c)
{
    return codeOf(CmdNames, c.command, kCmdNotFound);
}

bool isCmd(const CmdLine& c)
{
    return cmdCode(c) != kCmdNotFound;
}
