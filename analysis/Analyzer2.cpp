/*
 * Connects the button's click straight to startCollectQInfo, with no slot between.
 */
#include "analysis/Analyzer2.h"

Analyzer2::Analyzer2(QWidget* parent) : QFrame(parent)
{
    setupUi(this);
    connect(CollectQInfo, SIGNAL(clicked()), this, SIGNAL(startCollectQInfo()));
}
