/*
 * Stores an energy-shift map as text, each pixel's shift as an angle difference, and turns it back
 * into eV on loading. write() checks its input, then sends the header and the rows through a
 * QSaveFile. read() parses the header, checks it against the file's length and the current image,
 * converts the whole body into a separate array, and only then changes the caller's map, area and
 * image size. Both readHeader() overloads feed parseHeader(), which sees nothing but lines.
 */
#include "app/EmpFile.h"

#include "core/AnalyzeCond.h"
#include "core/Analyzed2DRes.h"
#include "core/Globals.h"
#include "core/Monochromator.h"

#include <QByteArray>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QRectF>
#include <QSaveFile>
#include <QTextStream>

#include <cmath>
#include <vector>

namespace {

const char* const magic = "###Kelvadrome::KMLR";
const char* const shortMagic = "###KMLR";
const char* const endLine = "##-----------------";

// Every key is 26 characters: the name, blanks, ": ".
QString key(const char* name)
{
    // leftJustified() pads but does not cut, so a name must stay within 24 characters to keep the
    // columns aligned.
    return QString(name).leftJustified(24, ' ') + ": ";
}

// The first blank-separated item after the key.
QString valueAfter(const QString& line, const QString& k)
{
    // "  8000 eV" gives "8000"; a key with nothing after it gives an empty string, which converts
    // to 0.
    return line.mid(k.size()).simplified().section(' ', 0, 0);
}

// The header from lines handed out by next(QString&), false at the end of the input.
template <class NextLine> EMPHeader parseHeader(NextLine next)
{
    EMPHeader h;
    QString line;
    if (!next(line))
        line.clear();
    // Neither magic string is a prefix of the other, so both have to be tested.
    if (!line.startsWith(shortMagic) && !line.startsWith(magic)) {
        qDebug().noquote() << "Not a emp file.";
        return h;
    }
    const QString width = key("Width [pix]"), height = key("Height [pix]");
    const QString binW = key("Bin Half Width [pix]"), binH = key("Bin Half Height [pix]");
    const QString ax0 = key("Area X0"), ax1 = key("Area X1");
    const QString ay0 = key("Area Y0"), ay1 = key("Area Y1");
    const QString edge = key("Std Edge Energy [eV]"), spacing = key("Spacing [nm]");
    bool ended = false, hasW = false, hasH = false, hasE = false, hasD = false;
    // Lines with no matching key are skipped, and a repeated key overwrites the earlier value. The
    // loop stops right after the end line, leaving the source at the first body value.
    while (next(line)) {
        if (line.startsWith(endLine)) {
            ended = true;
            break;
        }
        if (line.startsWith(width)) {
            h.width = valueAfter(line, width).toInt();
            hasW = true;
        } else if (line.startsWith(height)) {
            h.height = valueAfter(line, height).toInt();
            hasH = true;
        } else if (line.startsWith(binW)) {
            h.binHalfWidth = valueAfter(line, binW).toInt();
        } else if (line.startsWith(binH)) {
            h.binHalfHeight = valueAfter(line, binH).toInt();
        } else if (line.startsWith(ax0)) {
            h.areaX0 = valueAfter(line, ax0).toInt();
        } else if (line.startsWith(ax1)) {
            h.areaX1 = valueAfter(line, ax1).toInt();
        } else if (line.startsWith(ay0)) {
            h.areaY0 = valueAfter(line, ay0).toInt();
        } else if (line.startsWith(ay1)) {
            h.areaY1 = valueAfter(line, ay1).toInt();
        } else if (line.startsWith(edge)) {
            h.stdEdgeEnergy = valueAfter(line, edge).toDouble();
            hasE = true;
        } else if (line.startsWith(spacing)) {
            h.spacing = valueAfter(line, spacing).toDouble();
            hasD = true;
        }
    }
    // The flags record that a line was present, not that its number made sense: a width of "abc"
    // still gives a valid header with width 0, which read() refuses later. The bins and the area
    // are optional and keep their defaults.
    h.valid = ended && hasW && hasH && hasE && hasD;
    return h;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

double EmpFile::angleOf(double e, double d)
{
    // Bragg's law, sin(theta) = hc / (2 d E). For E = 8000 eV and d = 3.1356 the sine is about
    // 0.247 and the angle about 14.3 degrees.
    const double s = kHcEVAngstrom / e / (2 * d);
    // Below hc / (2 d) the sine would exceed 1 and asin() would give NaN; -1 lets callers test for
    // a negative angle instead.
    if (std::fabs(s) > 1)
        return -1;
    return std::asin(s) / kPiRadPer180Deg * 180;
}

double EmpFile::energyOf(double theta, double d)
{
    // An angle of 0 divides by zero and gives infinity, which read() catches with isfinite().
    return kHcEVAngstrom / (2 * std::sin(theta / 180 * kPiRadPer180Deg) * d);
}

EMPHeader EmpFile::readHeader(QTextStream& in)
{
    return parseHeader([&in](QString& line) {
        if (in.atEnd())
            return false;
        line = in.readLine();
        return true;
    });
}

EMPHeader EmpFile::readHeader(QIODevice& in)
{
    return parseHeader([&in](QString& line) {
        if (in.atEnd())
            return false;
        // Reading from the device itself keeps its position exact, which read() needs for the size
        // check and for the body; a QTextStream would buffer ahead. The line ending, "\r\n"
        // included, is stripped here because read() opens the file without text mode.
        QByteArray l = in.readLine();
        while (l.endsWith('\n') || l.endsWith('\r'))
            l.chop(1);
        line = QString::fromUtf8(l);
        return true;
    });
}

bool EmpFile::write(const QString& fname, const Analyzed2DRes& map, double stdEdgeEnergy,
                    double spacing, const QString& stdFileName)
{
    const QString name = withDefaultSuffix(fname, "emp");
    const AnalyzeCond& a = map.area;
    // Checked before the file is touched: a header the reader refuses, or angles of an
    // edge the crystal cannot reach, would replace a good file by a useless one.
    QString why;
    // The tests run in order, so the spacing is known to be above 0 before angleOf() divides by
    // it. Written as !(x > 0), they refuse NaN as well.
    if (QFileInfo(fname).fileName().isEmpty())
        why = "no file name given"; // else ".emp" would land in the working directory
    else if (!map.data || a.W < 1 || a.H < 1)
        why = "the energy-shift map holds no values";
    else if (!(spacing > 0))
        why = QString("crystal spacing %1 is not above 0").arg(spacing);
    else if (!(stdEdgeEnergy > 0) || angleOf(stdEdgeEnergy, spacing) < 0)
        why = QString("standard edge energy %1 eV is not one the crystal (d = %2) reaches")
                  .arg(stdEdgeEnergy)
                  .arg(spacing);
    if (!why.isEmpty()) {
        qDebug().noquote() << QString("Energy map not written to %1: %2").arg(name, why);
        return false;
    }

    // The rows go to a temporary file that replaces the target only at commit(), so an early
    // return leaves an existing file as it was.
    QSaveFile f(name);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text)) {
        qDebug().noquote() << "Can not open" << fname;
        return false;
    }
    QTextStream out(&f);
    out << magic << "\n";
    out << key("Record Date")
        << QDateTime::currentDateTime().toString("yy/MM/dd hh:mm:ss.zzz") << "\n";
    out << key("Std Edge Energy [eV]") << stdEdgeEnergy << "\n";
    out << key("Spacing [nm]") << spacing << "\n";
    out << key("Width [pix]") << a.W << "\n";
    out << key("Height [pix]") << a.H << "\n";
    out << key("Bin Half Width [pix]") << a.xw << "\n";
    out << key("Bin Half Height [pix]") << a.yw << "\n";
    out << key("Area X0") << a.x0 << "\n";
    out << key("Area X1") << a.x1 << "\n";
    out << key("Area Y0") << a.y0 << "\n";
    out << key("Area Y1") << a.y1 << "\n";
    out << key("Std File Name") << stdFileName << "\n";
    out << key("Map Height") << a.H << "\n";
    // parseHeader() knows none of the Map Width, Map Height, Record Date and Std File Name keys,
    // so these lines have no effect on loading.
    const QString mapWidth = key("Map Width");
    for (int i = 0; i < a.H; ++i)
        out << mapWidth << i << " " << a.W << "\n";
    out << endLine << "\n";

    debugLogWithTime("EMap Write Start : ");
    const double theta0 = angleOf(stdEdgeEnergy, spacing);
    QString row;
    for (int y = 0; y < a.H; ++y) {
        row.clear();
        for (int x = 0; x < a.W; ++x) {
            // With E0 = 8000 eV and d = 3.1356, a shift of 1 eV gives about 0.0018 degrees.
            // Subtracting theta0 before formatting spends the six digits on the small difference
            // rather than on the angle of 14.3.
            const double v = angleOf(stdEdgeEnergy - map.valueAt(x, y), spacing) - theta0;
            row += QString::number(v, 'g', 6);
            row += QLatin1Char(' ');
        }
        row += QLatin1Char('\n');
        out << row;
    }
    // The stream's buffer must reach the file before the status is tested and the file committed.
    out.flush();
    debugLogWithTime("EMap Write End   : ");
    if (out.status() != QTextStream::Ok || !f.commit()) {
        qDebug().noquote() << QString("Energy map not written to %1: %2").arg(name, f.errorString());
        return false;
    }
    return true;
}

bool EmpFile::read(const QString& fname, double edgeEnergy, int& imgW, int& imgH,
                   Analyzed2DRes& map, AnalyzeCond& cond, EMPHeader& header)
{
    QFile f(fname);
    if (!f.open(QIODevice::ReadOnly)) {
        qDebug().noquote() << "Can not open" << fname;
        return false;
    }
    header = readHeader(f);
    const QString invalid = "Invalid Energy Map Data File : " + fname;
    if (!header.valid) {
        qDebug().noquote() << invalid;
        return false;
    }
    // Gives the reason, marks the header invalid and returns false, so that a check can end with
    // "return refuse(...)".
    auto refuse = [&](const QString& why) {
        qDebug().noquote() << invalid + " : " + why;
        header.valid = false;
        return false;
    };

    // The sizes are checked before anything is allocated for them: every value takes at
    // least one character and one separator, so the file's rest bounds their number.
    const int W = header.width, H = header.height;
    if (W < 1 || H < 1)
        return refuse(QString("map size %1 x %2").arg(W).arg(H));
    // Multiplied in 64 bits: 100000 x 100000 would overflow an int. The last value needs no
    // separator, hence the + 1 below: 3 values fit in 5 bytes, (5 + 1) / 2 = 3.
    const qint64 values = qint64(W) * H;
    if (values > (f.size() - f.pos() + 1) / 2)
        return refuse(QString("%1 x %2 values cannot fit in the file").arg(W).arg(H));
    if (!(header.stdEdgeEnergy > 0))
        return refuse(QString("standard edge energy %1 eV").arg(header.stdEdgeEnergy));
    if (!(header.spacing > 0))
        return refuse(QString("crystal spacing %1").arg(header.spacing));
    if (H != imgH || W != imgW) {
        // A differing size is accepted only when both image sizes are negative, meaning no image
        // yet.
        if (imgH >= 0 || imgW >= 0) {
            qDebug().noquote()
                << QString("Loading Energy Map size : %1 x %2 : is not matched to the "
                           "current image size : %3 x %4")
                       .arg(W)
                       .arg(H)
                       .arg(imgW)
                       .arg(imgH);
            header.valid = false;
            return false;
        }
    }
    const double d = header.spacing;
    // The stored angles are relative, so another edge energy changes the shifts: 0.0018 degrees is
    // about 1 eV at 8000 eV but about 1.3 eV at 9000 eV for d = 3.1356.
    const double e0 = edgeEnergy > 0 ? edgeEnergy : header.stdEdgeEnergy;
    const double theta0 = angleOf(e0, d);
    if (theta0 < 0)
        return refuse(QString("edge energy %1 eV is out of reach of the crystal (d = %2)")
                          .arg(e0)
                          .arg(d));

    debugLogWithTime("Start Reading EMP file ");
    // The body is a flat run of numbers; line breaks play no part. It is read whole into
    // shifts first, so that a value that does not read leaves the map untouched.
    const QByteArray body = f.readAll();
    f.close();
    std::vector<double> shifts(static_cast<size_t>(values));
    const char* p = body.constData();
    const char* const end = p + body.size();
    for (qint64 i = 0; i < values; ++i) {
        while (p < end && isBlank(*p))
            ++p;
        const char* t = p;
        while (p < end && !isBlank(*p))
            ++p;
        // An empty item means the body ended early. Anything after the last expected value is
        // ignored.
        if (t == p) {
            qDebug().noquote() << "run out!";
            return refuse(QString("%1 of the %2 values").arg(i).arg(values));
        }
        bool ok = false;
        // fromRawData() does not copy the characters, so body has to outlive this call.
        const double v = QByteArray::fromRawData(t, int(p - t)).toDouble(&ok);
        // The inverse of the step in write(): a stored 0 gives energyOf(theta0), which is e0, and
        // so a shift of 0.
        const double dE = e0 - energyOf(v + theta0, d);
        if (!ok || !std::isfinite(dE))
            return refuse(QString("value %1 at (%2, %3) does not read as an angle: \"%4\"")
                              .arg(i)
                              .arg(i % W)
                              .arg(i / W)
                              .arg(QString::fromUtf8(t, int(std::min<qint64>(p - t, 40)))));
        shifts[size_t(i)] = dE;
    }

    // Nothing below can fail, so the caller's image size, area and map change from here on.
    if (imgH < 0 && imgW < 0) {
        imgW = W;
        imgH = H;
    }
    // The area's width in doubles: a header's far-apart ends must not overflow an int.
    cond.set(W, H, header.binHalfWidth, header.binHalfHeight,
             QRectF(header.areaX0, header.areaY0, double(header.areaX1) - header.areaX0,
                    double(header.areaY1) - header.areaY0),
             -1, -1);
    map.reset(cond);
    // Values are stored row by row: with W = 100, pixel (3, 2) is value 203. The image is
    // generated once all are set.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            map.setData(x, y, 0, 0, shifts[size_t(qint64(W) * y + x)]);
    map.genImg();
    debugLogWithTime("End Reading EMP file   ");
    return true;
}
