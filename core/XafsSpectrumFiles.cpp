// Reading and writing the spectrum files of XafsSpectrum.

#include "core/XafsSpectrum.h"

#include "core/Monochromator.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

struct Field {
    const char* begin;
    const char* end;
    bool is(const char* text) const
    {
        const size_t n = std::char_traits<char>::length(text);
        return size_t(end - begin) == n && std::equal(begin, end, text);
    }
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// C-locale decimal number filling the whole field (a leading '+' allowed).
bool toNumber(const Field& f, double& v)
{
    const char* b = f.begin;
    if (b != f.end && *b == '+')
        ++b;
    if (b == f.end || (*b == '-' && f.begin != b))
        return false; // "+-1" is no number
    const auto r = std::from_chars(b, f.end, v, std::chars_format::general);
    return r.ec == std::errc() && r.ptr == f.end;
}

// Walks the lines of a whole file and splits each at runs of white space, as a
// simplified line split at its blanks.
class LineFields {
public:
    explicit LineFields(const QByteArray& data) : pos(data.constData()), end(pos + data.size())
    {
        if (end - pos >= 3 && pos[0] == '\xEF' && pos[1] == '\xBB' && pos[2] == '\xBF')
            pos += 3; // a UTF-8 byte-order mark is not text
        fields.reserve(16);
    }
    bool next()
    {
        if (pos == end)
            return false;
        const char* lineEnd = std::find(pos, end, '\n');
        fields.clear();
        const char* p = pos;
        while (p != lineEnd) {
            while (p != lineEnd && isBlank(*p))
                ++p;
            if (p == lineEnd)
                break;
            const char* b = p;
            while (p != lineEnd && !isBlank(*p))
                ++p;
            fields.push_back({b, p});
        }
        pos = lineEnd == end ? end : lineEnd + 1;
        return true;
    }
    std::vector<Field> fields;

private:
    const char* pos;
    const char* end;
};

// Replaces the points of s by pts, in ascending energy: a scan taken downwards in
// energy is reversed, since interpolation, the fits and the edge search need it so.
void takePoints(Spectrum& s, std::vector<SpectrumPoint>& pts)
{
    if (pts.size() >= 2 && pts.front().x > pts.back().x)
        std::reverse(pts.begin(), pts.end());
    s.clear();
    s.points.reserve(pts.size());
    for (const SpectrumPoint& p : pts)
        s.addPoint(p.x, p.y);
}

bool usableEnergy(double e)
{
    return std::isfinite(e) && e > 0;
}

QByteArray readWhole(const QString& fname, bool& opened)
{
    QFile f(fname);
    opened = f.open(QIODevice::ReadOnly | QIODevice::Text);
    return opened ? f.readAll() : QByteArray();
}

} // namespace

bool XafsSpectrum::is9809(QTextStream& in)
{
    in.seek(0);
    return in.readLine().simplified().startsWith(QLatin1String("9809"));
}

bool XafsSpectrum::isTextFile(const QString& fname)
{
    QFile f(fname);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return true;
    QTextStream in(&f);
    return !is9809(in);
}

bool XafsSpectrum::load(const QString& fname)
{
    const int type = isTextFile(fname) ? 1 : 0;
    const bool ok = type == 1 ? readTextFile(fname) : read9809File(fname);
    if (ok)
        fileType = type;
    return ok;
}

bool XafsSpectrum::readTextFile(const QString& fname)
{
    bool opened;
    const QByteArray data = readWhole(fname, opened);
    return opened && readText(data);
}

bool XafsSpectrum::read9809File(const QString& fname)
{
    bool opened;
    const QByteArray data = readWhole(fname, opened);
    return opened && read9809(data);
}

bool XafsSpectrum::readText(const QByteArray& data)
{
    std::vector<SpectrumPoint> pts;
    LineFields line(data);
    while (line.next()) {
        const std::vector<Field>& f = line.fields;
        if (f.size() < 2 || *f[0].begin == '#')
            continue;
        double e, y;
        // A title line such as "Energy mu" is no point at (0, 0).
        if (!toNumber(f[0], e) || !toNumber(f[1], y) || !usableEnergy(e))
            continue;
        pts.push_back({e, y});
    }
    if (pts.empty())
        return false;
    takePoints(*this, pts);
    return true;
}

bool XafsSpectrum::read9809(const QByteArray& data)
{
    std::vector<SpectrumPoint> pts;
    double d = kDefaultSpacingAngstrom;
    bool header = true;
    LineFields line(data);
    while (line.next()) {
        const std::vector<Field>& f = line.fields;
        if (header) {
            if (!f.empty() && f[0].is("Offset"))
                header = false;
            for (size_t k = 0; k + 1 < f.size(); ++k) {
                double v;
                // A spacing of 0 or one that is not a number would make every energy
                // infinite or undefined: such a "D=" is ignored.
                if (f[k].is("D=") && toNumber(f[k + 1], v) && v != 0 && !std::isnan(v))
                    d = v;
            }
            continue;
        }
        // The last line of a real scan holds only the byte 0x1A and is skipped here
        // with every other short line.
        if (f.size() < 5)
            continue;
        double angle, i0, i1;
        if (!toNumber(f[1], angle) || !toNumber(f[3], i0) || !toNumber(f[4], i1))
            continue;
        const double e = kHcEVAngstrom / (2 * d * std::sin(angle * kPiRadPer180Deg / 180));
        if (!usableEnergy(e))
            continue;
        pts.push_back({e, i0 * i1 > 0 ? std::log(i0 / i1) : 1.0});
    }
    // Without the "Offset" line there is no data part, and without a point no spectrum.
    if (header || pts.empty())
        return false;
    takePoints(*this, pts);
    return true;
}

bool XafsSpectrum::save(const QString& fname, bool correctE) const
{
    QSaveFile f(fname);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&f);
    out << "###Kelvadrome::XafsSpectrum\n";
    out << "# midx    : " << E0 << "\n";
    out << "# dMut    : " << dMut << "\n";
    out << "# pre   vic : " << pre.a << " " << pre.b << " " << pre.c3 << " " << pre.c4 << "\n";
    out << "# poste vic : " << post.a << " " << post.b << " " << post.c3 << " " << post.c4
        << "\n";
    out << "#\n";
    out << "# x  double-normalized-pre-base y pre post\n";
    const double shiftNow = appliedShift();
    auto yOf = [](const Spectrum& c, int i) { return i < c.count() ? c.points[i].y : 0.0; };
    for (int i = 0; i < count(); ++i) {
        double e = points[i].x - shiftNow;
        if (correctE)
            e -= dE;
        out << e << "\t" << yOf(dnpb, i) << "\t" << points[i].y << "\t" << yOf(pre, i) << "\t"
            << yOf(post, i) << "\n";
    }
    out.flush();
    if (out.status() != QTextStream::Ok)
        return false; // QSaveFile discards what was written
    return f.commit();
}
