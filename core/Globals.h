#pragma once
// Program-wide settings, colour tables, rendering buffers and small helpers.
// initGlobals() sets everything up once at start-up, before any window exists;
// afterwards the tables are only read.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVector>

class ColorBar;

// The current colour bar: image records and result maps render through it.
extern ColorBar* globalCBar;
// Format of the main colour bar, hence of all rendering through globalCBar.
extern int defaultImageFormat;
extern QString dataRoot;
extern QString batchRoot;
extern bool showAnalyzer2Button;

extern QVector<QColor> colorPalette;
extern unsigned char greyLut[256];
extern unsigned char colorLut[768 * 3];

constexpr int kFormatRGB888 = QImage::Format_RGB888;       // 13
constexpr int kFormatGrayscale8 = QImage::Format_Grayscale8; // 24
static_assert(kFormatRGB888 == 13 && kFormatGrayscale8 == 24, "Qt image format values");

// Pointer to the bytes of the grey / colour ramp entry for a fraction in [0, 1];
// fractions outside are clamped and NaN gives entry 0.
using PixelWriter = const unsigned char* (*)(double);
const unsigned char* greyLutOfFraction(double f);
const unsigned char* colorLutOfFraction(double f);
PixelWriter pixelWriterFor(int format);
QColor paletteColor(int i);

int roundUp4(int n);
int bytesPerPixel(int format);
int bytesPerLine(int format, int width);
unsigned char* newImageBuffer(int format, int width, int height);
QImage* newQImageOnBuffer(int format, unsigned char* buffer, int width, int height);

double linearInterpolate(double x, double x1, double y1, double x2, double y2);
void debugLogWithTime(const QString& msg);
QString withDefaultSuffix(const QString& fileName, const QString& suffix);
QString insertNameTag(const QString& fileName, const QString& tag);
bool beginsWith(const QString& line, const QString& key);
QStringList valuesAfterKey(const QString& line, const QString& key);
QString headerValue(const QByteArray& header, const QString& key, char delimiter,
                    const QString& defaultValue);
QString withThousandsSep(QString number);

void initColorTables();
// Also builds the batch command-name tables through the function that the batch
// library registers (installCmdNames); without one there are no command names.
void initGlobals();

// The function that builds the batch name tables, registered by the batch library at
// start-up before any other thread exists. Registered after initGlobals has run, it
// runs at once, so the tables exist whichever comes first.
using CmdNamesSetup = void (*)();
void registerCmdNamesSetup(CmdNamesSetup setup);
