#pragma once
// The second analysis window: one button whose request goes to the main window.

#include "ui_Analyzer2.h"

#include <QFrame>

class Analyzer2 : public QFrame, public Ui_Analyzer2 {
    Q_OBJECT
public:
    explicit Analyzer2(QWidget* parent = nullptr);

signals:
    void startCollectQInfo();
};
