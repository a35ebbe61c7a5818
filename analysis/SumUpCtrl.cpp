#include "analysis/SumUpCtrl.h"

SumUpCtrl::SumUpCtrl(QWidget* parent) : QFrame(parent)
{
    setupUi(this);
    connect(AddSumUp, &QPushButton::clicked, this, &SumUpCtrl::add);
    connect(DelSumUp, &QPushButton::clicked, this, &SumUpCtrl::del);
}

void SumUpCtrl::add()
{
    const int to = SumUpTo->text().toInt();
    const int from = SumUpFrom->text().toInt();
    ranges.append({from, to});
    SumUps->addItem(QString("%1-%2").arg(from).arg(to));
}

void SumUpCtrl::del()
{
    const int i = SumUps->currentIndex();
    // With no item current there is nothing to delete (an empty list, or none chosen).
    if (SumUps->count() == 0 || i < 0 || i >= ranges.size())
        return;
    if (i >= 1)
        SumUps->setCurrentIndex(i - 1);
    SumUps->removeItem(i);
    ranges.remove(i);
}
