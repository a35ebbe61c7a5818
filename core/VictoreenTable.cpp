#include "core/VictoreenTable.h"

#include "core/ElementTable.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <iterator>

VictoreenRecord victoreenTable[kVictoreenSize];
int victoreenCount = 0;

namespace {

// Fields are taken by position; one that is absent reads like "=".
double fieldValue(const QStringList& f, int i)
{
    if (i >= f.size())
        return 0.0;
    bool ok = false;
    const double v = f[i].toDouble(&ok);
    return ok ? v : 0.0;
}

VictoreenRecord recordOf(const QStringList& f)
{
    VictoreenRecord r;
    r.Z = f.size() > 1 ? f[1].toInt() : 0;
    // Groups of K, LI, LII, LIII: energy, wavelength (not kept), C, D; the fifth group
    // is energy, C, D.
    static const int at[5] = {2, 6, 10, 14, 18};
    for (int g = 0; g < 5; ++g) {
        const int c = g < 4 ? at[g] + 2 : at[g] + 1;
        r.edge[g] = fieldValue(f, at[g]);
        r.C[g] = std::max(fieldValue(f, c), 0.0);
        r.D[g] = std::max(fieldValue(f, c + 1), 0.0);
        if (g > 0)
            r.edge[g] = std::max(r.edge[g], 0.0);
    }
    return r;
}

} // namespace

void readVictoreen()
{
    readVictoreen(QStringLiteral(":/Victoreen1.txt"));
}

void readVictoreen(const QString& fileName)
{
    // Start from an all-zero table, so that slots past the data (and the whole table
    // after a failed read) give edge energy 0.
    std::fill(std::begin(victoreenTable), std::end(victoreenTable), VictoreenRecord());
    victoreenCount = 0;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug().noquote() << QString("Cannot open [%1]\n").arg(QFileInfo(fileName).fileName());
        return;
    }
    QTextStream in(&file);
    in.setCodec("UTF-8");
    while (!in.atEnd()) {
        const QStringList f = in.readLine().simplified().split(' ');
        if (f.first().startsWith('#'))
            continue;
        if (victoreenCount >= kVictoreenSize)
            continue;
        victoreenTable[victoreenCount++] = recordOf(f);
    }
}

double edgeEnergyOf(int Z, const QString& edge)
{
    if (Z < 0 || Z >= kVictoreenSize)
        return 0.0;
    return victoreenTable[Z].edge[edgeIndexOf(edge)];
}
