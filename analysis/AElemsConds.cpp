/*
 * Parses the panel's text fields afresh on each call, so a returned result is a snapshot that
 * later edits leave unchanged.
 */
#include "analysis/AElemsConds.h"

#include "analysis/PanelText.h"

AElemsConds::AElemsConds(QWidget* parent) : QFrame(parent)
{
    // Creates the field widgets that values() dereferences, so it has to run first.
    setupUi(this);
}

AElemsConds::~AElemsConds() = default;

ElemsBGValues AElemsConds::values() const
{
    ElemsBGValues v;
    v.dmut = panelNumber(BGVDMut->text());
    v.dmutRatio = panelNumber(BGVDMutR->text());
    v.dE = panelNumber(BGVDE->text());
    v.roi = panelNumber(BGVROI->text());
    v.nroi = panelNumber(BGVNROI->text());
    return v;
}
