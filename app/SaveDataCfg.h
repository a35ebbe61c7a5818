#pragma once
// The save options of result maps as data: a 16-bit TIFF (the map's own range or a
// fixed scale, every pixel or one value per analysis block) or text (comma or space
// separated, x-y-value lines or one line per row of blocks). The panel is read at each
// save; batch commands set it through the slots.

#include "ui_SaveDataCfg.h"

#include <QFrame>

// The panel's choices as one save reads them.
struct SaveDataOptions {
    bool asTiff = true;
    bool fixedScale = false;
    double scaleMin = 0;  // fixed scale; text that is no number reads 0
    double scaleMax = 10;
    bool asAnalyzed = false; // one value per block instead of every pixel
    bool commaSeparated = true;
    bool xyValLines = true;
};

class SaveDataCfg : public QFrame, public Ui_SaveDataCfg {
    Q_OBJECT
public:
    explicit SaveDataCfg(QWidget* parent = nullptr);

    SaveDataOptions options() const;

public slots:
    // Only the options of the chosen kind of file can be edited.
    void toggledSaveAs(bool f);
    void setSaveAsTiff();
    void setSaveAsText();
    void setSaveTiffScaleFixed(bool f);
    void setSaveTiffScaleMin(double min);
    void setSaveTiffScaleMax(double max);
    void setSaveTiffAsAnalyzed(bool f);
    void setSaveTextAsCSV();
    void setSaveTextAsSSV();
    void setSaveTextAsXYVal();
    void setSaveTextAsValValVal();
};
