// Draws every picture of resources/pics. Run it after changing a design and commit the result:
//   cmake --build BUILD --target nwt_drawpics && QT_QPA_PLATFORM=offscreen BUILD/resources/nwt_drawpics resources/pics
// The pictures are plain shapes, so they stay small and look the same everywhere.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>
#include <cstdio>
#include <functional>

namespace {

// Both globals are the state shared by the whole run. main sets the folder before the first
// picture is drawn, and each output path is built by plain concatenation with '/', so an empty or
// late value would send files to the wrong place.
QString g_outDir;
// Goes up once for a picture written by save() and once for the GIF, which progressGif() writes
// itself. main prints it at the end, so a lower number than usual shows that something was not
// written.
int g_written = 0;

const QColor kGreen(46, 160, 67);
const QColor kDarkGreen(25, 110, 40);
const QColor kRed(205, 40, 40);
const QColor kDarkRed(140, 20, 20);
const QColor kBlue(40, 100, 190);
const QColor kDarkBlue(25, 60, 130);
const QColor kOrange(240, 150, 30);
const QColor kGrey(110, 110, 110);

// Common exit for the PNG pictures. A failed write is reported on stderr and not counted, and the
// run goes on with the next picture. The name may contain a subfolder such as "dashboard/", but
// QImage does not create folders, so main has to make it first.
void save(const QImage& image, const QString& name)
{
    const QString path = g_outDir + QLatin1Char('/') + name;
    // Quality 9 is near the small-file end of Qt's 0 to 100 scale. PNG is lossless, so this
    // changes the file size and not the pixels.
    if (!image.save(path, "PNG", 9)) {
        fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return;
    }
    ++g_written;
}

QImage canvas(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined memory. Without this fill, the areas a drawing leaves open
    // would show random pixels instead of being transparent.
    image.fill(Qt::transparent);
    return image;
}

// Draws on a square 32 x 32 icon (the button icons are shown at 40 x 25 and scale down nicely).
void icon(const QString& name, const std::function<void(QPainter&)>& draw, int size = 32)
{
    QImage image = canvas(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);
    draw(p);
    // The painter must be finished before the image is saved, as it may still hold unfinished
    // drawing on it. The other functions that paint on an image keep the same order.
    p.end();
    save(image, name);
}

// Round caps and joins make a stroke reach half its width beyond its end points, so a line of
// width 5 needs 2.5 units of room on each side.
QPen thick(const QColor& c, qreal w) { return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

void tick(QPainter& p, const QColor& c, qreal w = 5)
{
    p.setPen(thick(c, w));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({ QPointF(6, 17), QPointF(13, 24), QPointF(26, 8) }));
}

// The margin m is the distance of the four ends from the icon's edge, so a larger m gives a
// smaller cross. On a disc of radius 14, m = 10 puts the ends about 8.5 from the centre; with half
// of a 4 wide pen that is 10.5, still inside the disc.
void cross(QPainter& p, const QColor& c, qreal w = 5, qreal m = 8)
{
    p.setPen(thick(c, w));
    p.drawLine(QPointF(m, m), QPointF(32 - m, 32 - m));
    p.drawLine(QPointF(32 - m, m), QPointF(m, 32 - m));
}

// Leaves its own pen and brush set on the painter, so a symbol drawn on top has to choose its
// colours again, as tick(), cross() and letter() do for the pen.
void disc(QPainter& p, const QColor& c, qreal r = 14)
{
    // The gradient starts up and left of the disc's centre, which gives the look of a lit ball.
    // With r = 14 its radius is 19.6, and the farthest point of the disc is 5 + 14 = 19 away, so
    // the colour runs smoothly to the edge.
    QRadialGradient g(QPointF(13, 12), r * 1.4);
    g.setColorAt(0, c.lighter(140));
    g.setColorAt(1, c);
    p.setPen(QPen(c.darker(140), 1.2));
    p.setBrush(g);
    p.drawEllipse(QPointF(16, 16), r, r);
}

// Centres the text in the box, which is given in the painter's current units, so inside icon() the
// pixel size is scaled along with the shapes. It replaces the painter's font and pen and leaves
// them set.
void letter(QPainter& p, const QString& text, const QColor& c, int pixelSize, const QRectF& box = QRectF(0, 0, 32, 32),
            bool bold = true)
{
    // Qt substitutes another font if this one is not installed, and the lettering then looks
    // different. Draw the pictures on a machine that has it to keep changes in the result small.
    QFont f(QStringLiteral("DejaVu Sans"));
    // A pixel size does not depend on the screen's DPI, unlike a point size, so the text keeps its
    // proportion to the picture.
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    p.setFont(f);
    p.setPen(c);
    p.drawText(box, Qt::AlignCenter, text);
}

// An arrow pointing right, mirrored for left.
void arrow(QPainter& p, const QColor& c, bool right)
{
    QPainterPath path;
    path.moveTo(4, 12);
    path.lineTo(17, 12);
    path.lineTo(17, 5);
    path.lineTo(29, 16);
    path.lineTo(17, 27);
    path.lineTo(17, 20);
    path.lineTo(4, 20);
    path.closeSubpath();
    // The mirroring below changes the painter's transform. Saving and restoring keeps it, and the
    // pen and brush set here, away from whatever the caller draws next.
    p.save();
    if (!right) {
        // Together the two calls map x to 32 - x, so the tip at x = 29 lands at x = 3. The order
        // matters: scaling first would move the arrow out of the picture.
        p.translate(32, 0);
        p.scale(-1, 1);
    }
    QLinearGradient g(0, 5, 0, 27);
    g.setColorAt(0, c.lighter(150));
    g.setColorAt(1, c);
    p.setPen(QPen(c.darker(150), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(g);
    p.drawPath(path);
    p.restore();
}

// Draws the lens with a plus, a minus, a short text or nothing inside, depending on the sign. "+"
// and "-" are drawn as lines so that they sit exactly on the centre (13, 13), while other text
// such as "1:1" goes through letter().
void magnifier(QPainter& p, const QString& sign)
{
    p.setPen(thick(QColor(80, 60, 40), 5));
    // The handle comes first so that the lens, drawn afterwards, covers its round inner end.
    p.drawLine(QPointF(20, 20), QPointF(28, 28));
    p.setPen(QPen(kGrey.darker(130), 2.5));
    p.setBrush(QColor(215, 235, 250));
    p.drawEllipse(QPointF(13, 13), 9, 9);
    if (sign == QLatin1String("+") || sign == QLatin1String("-")) {
        p.setPen(thick(kDarkBlue, 2.5));
        // The bar is common to both signs; plus then adds the upright stroke with the same pen.
        p.drawLine(QPointF(9, 13), QPointF(17, 13));
        if (sign == QLatin1String("+"))
            p.drawLine(QPointF(13, 9), QPointF(13, 17));
    } else if (!sign.isEmpty()) {
        // This box is centred on (13, 13) like the lens, so the text stays in the middle of the
        // glass.
        letter(p, sign, kDarkBlue, 8, QRectF(4, 4, 18, 18));
    }
}

// The parts are painted from back to front: body, metal slider, slot, label. The pen is set once
// and outlines all of them; only the brush changes.
void floppy(QPainter& p, const QColor& c)
{
    p.setPen(QPen(c.darker(160), 1.2));
    p.setBrush(c);
    QPainterPath body;
    body.moveTo(4, 4);
    body.lineTo(24, 4);
    body.lineTo(28, 8);
    body.lineTo(28, 28);
    body.lineTo(4, 28);
    body.closeSubpath();
    p.drawPath(body);
    p.setBrush(QColor(235, 235, 235));
    p.drawRect(QRectF(9, 4, 13, 9));
    p.setBrush(c.darker(140));
    p.drawRect(QRectF(17, 5.5, 3, 6));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(8, 17, 16, 11));
}

// The back with its tab is painted first, and the slanted front then covers its lower part, which
// makes the folder look open.
void folder(QPainter& p)
{
    const QColor c(230, 180, 60);
    p.setPen(QPen(c.darker(150), 1.2));
    p.setBrush(c.darker(115));
    QPainterPath back;
    back.moveTo(3, 8);
    back.lineTo(12, 8);
    back.lineTo(14, 11);
    back.lineTo(28, 11);
    back.lineTo(28, 26);
    back.lineTo(3, 26);
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(c);
    QPainterPath front;
    front.moveTo(3, 26);
    front.lineTo(7, 15);
    front.lineTo(31, 15);
    front.lineTo(28, 26);
    front.closeSubpath();
    p.drawPath(front);
}

// The arrow starts at x = 17, just inside the door's right edge at 18, and is drawn last so that
// it seems to come out of the door.
void door(QPainter& p, const QColor& arrowColour)
{
    p.setPen(QPen(QColor(90, 60, 30), 1.2));
    p.setBrush(QColor(160, 110, 60));
    p.drawRect(QRectF(4, 3, 14, 26));
    p.setBrush(QColor(230, 200, 120));
    p.drawEllipse(QPointF(15, 17), 1.3, 1.3);
    p.setPen(thick(arrowColour, 3.5));
    p.drawLine(QPointF(17, 16), QPointF(29, 16));
    p.drawPolyline(QPolygonF({ QPointF(24, 11), QPointF(29, 16), QPointF(24, 21) }));
}

// The image is 40 x 25 rather than square, so it does not go through icon() and there is no
// scaling: the numbers here are real pixels. The cap is centred with transparent space left and
// right.
void keyCap(const QString& name, const QString& text)
{
    QImage image = canvas(40, 25);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 25);
    g.setColorAt(0, QColor(250, 250, 250));
    g.setColorAt(1, QColor(200, 205, 212));
    p.setPen(QPen(QColor(120, 125, 135), 1));
    p.setBrush(g);
    // The half-pixel offsets put the 1 pixel outline in the middle of a pixel row or column. On
    // whole numbers antialiasing would spread it over two and blur it. The other thin frames use
    // the same offset.
    p.drawRoundedRect(QRectF(8.5, 1.5, 23, 22), 4, 4);
    letter(p, text, kDarkBlue, 15, QRectF(8, 1, 24, 22));
    p.end();
    save(image, name);
}

// Sizes and positions follow from w and h, so one layout serves banners of different shapes. The
// title is centred at 0.31 h and the subtitle at 0.70 h; their boxes overlap slightly, but the
// text does not fill them.
void banner(const QString& name, int w, int h, const QString& title, const QString& subtitle)
{
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, QColor(30, 70, 140));
    g.setColorAt(1, QColor(10, 30, 70));
    // This format has no transparency and the image starts undefined, so the gradient has to cover
    // the whole area before anything else is drawn.
    p.fillRect(image.rect(), g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 25));
    // The circle deliberately reaches beyond the top and right edges; the image cuts it off,
    // leaving a faint glow in the corner.
    p.drawEllipse(QPointF(w * 0.85, h * 0.2), h * 0.7, h * 0.7);
    letter(p, title, Qt::white, h / 3, QRectF(0, 0, w, h * 0.62));
    // The lower limit keeps the subtitle readable on small banners: a height of 270 gives 22
    // pixels, while 100 would give 8 and is raised to 10.
    letter(p, subtitle, QColor(200, 215, 240), qMax(10, h / 12), QRectF(0, h * 0.55, w, h * 0.3), false);
    p.end();
    save(image, name);
}

void dialogButton(const QString& name, const QColor& c, bool greyed)
{
    QImage image = canvas(120, 37);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Greying takes the average of each channel with 160, which pulls the colour towards a middle
    // grey but keeps its hue recognisable. Red (205, 40, 40) becomes (182, 100, 100). The gradient
    // and outline below derive from this base, so they fade with it.
    QColor base = greyed ? QColor((c.red() + 160) / 2, (c.green() + 160) / 2, (c.blue() + 160) / 2) : c;
    QLinearGradient g(0, 0, 0, 37);
    g.setColorAt(0, base.lighter(135));
    g.setColorAt(0.5, base);
    g.setColorAt(1, base.darker(120));
    p.setPen(QPen(base.darker(160), 1));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(0.5, 0.5, 119, 36), 6, 6);
    p.end();
    save(image, name);
}

// A minimal GIF89a writer: a global palette and "uncompressed" LZW (a clear code before the table
// would grow past 9 bits), which every decoder reads.
class GifWriter {
public:
    // Writes the file header at once, so frames can be appended straight away. The palette may
    // hold at most 256 colours, because an index has to fit into 8 bits; shorter palettes are
    // filled up with black. Call frame() for each picture in order, then finish() once.
    GifWriter(int w, int h, const QList<QRgb>& palette)
        : m_w(w)
        , m_h(h)
        , m_palette(palette)
    {
        m_data += "GIF89a";
        word(w);
        word(h);
        m_data += char(0xF7); // global colour table, 8 bits, 256 entries
        // These two bytes are the background colour index and the pixel aspect ratio; zero for the
        // latter means that none is given.
        m_data += char(0);
        m_data += char(0);
        // The header announces 256 entries, so exactly that many must follow. A shorter table
        // would make a decoder read the next blocks as colours.
        for (int i = 0; i < 256; ++i) {
            QRgb c = i < palette.size() ? palette[i] : qRgb(0, 0, 0);
            m_data += char(qRed(c));
            m_data += char(qGreen(c));
            m_data += char(qBlue(c));
        }
        // loop forever
        m_data += QByteArray("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    }
    // Appends one full-size picture, shown for delayCs hundredths of a second. The image must be
    // at least as large as the size given to the constructor, since that many pixels are read. The
    // previous frame is painted over completely, so no disposal or transparency is set.
    void frame(const QImage& image, int delayCs)
    {
        m_data += QByteArray("\x21\xF9\x04\x00", 4);
        word(delayCs);
        m_data += char(0);
        m_data += char(0);
        m_data += char(0x2C);
        // Left and top are zero and the size is that of the whole picture, so each frame covers
        // the full area. The zero byte after the size means no local palette and no interlacing.
        word(0);
        word(0);
        word(m_w);
        word(m_h);
        m_data += char(0);
        // With 8 bits per pixel, codes 0 to 255 are palette indices, 256 is the clear code, 257
        // the end code, and codes start out 9 bits wide.
        m_data += char(8); // minimum code size
        QByteArray codes;
        quint32 bits = 0;
        int nbits = 0;
        // Packs 9-bit codes into bytes, lowest bits first, as GIF requires. At most 7 bits are
        // left from the call before, so bits holds no more than 16. For example, the clear code
        // 256 emits byte 0x00 and leaves one bit set; index 5 then gives 5 * 2 + 1 = 11, so byte
        // 0x0B follows and 2 bits remain.
        auto put = [&](int code) {
            bits |= quint32(code) << nbits;
            nbits += 9;
            while (nbits >= 8) {
                codes += char(bits & 0xFF);
                bits >>= 8;
                nbits -= 8;
            }
        };
        int sinceClear = 0;
        // The stream begins with a clear code so that the decoder starts with an empty table.
        put(256);
        for (int y = 0; y < m_h; ++y) {
            for (int x = 0; x < m_w; ++x) {
                // The decoder adds a table entry for each code after the first one, starting at
                // 258. After 254 pixels it has added 253 entries, up to 510, so codes are still 9
                // bits wide. Going on without a clear would soon make it expect 10 bits, while
                // put() keeps writing 9, and the rest of the picture would be garbled.
                if (sinceClear == 254) {
                    put(256);
                    sinceClear = 0;
                }
                put(nearest(image.pixel(x, y)));
                ++sinceClear;
            }
        }
        put(257);
        // The last code usually ends in the middle of a byte; the remaining bits are written out
        // with zeros above them.
        if (nbits > 0)
            codes += char(bits & 0xFF);
        // GIF stores the data in blocks with a length byte in front, so a block holds at most 255
        // bytes. A 160 x 14 frame has 2240 pixels, 9 clear codes and one end code: 2250 codes of 9
        // bits make 2532 bytes, that is 9 full blocks and one of 237.
        for (int i = 0; i < codes.size(); i += 255) {
            QByteArray block = codes.mid(i, 255);
            m_data += char(block.size());
            m_data += block;
        }
        // A block of length zero ends the picture data; without it the decoder would take the next
        // frame's header for more data.
        m_data += char(0);
    }
    // Appends the end mark and returns the whole file. Call it once, after the last frame, since
    // each call adds another mark and frames added later would come after it.
    QByteArray finish()
    {
        m_data += char(0x3B);
        return m_data;
    }

private:
    // GIF numbers are 16 bits with the low byte first: 160 is written as A0 00. Higher bits are
    // dropped, so values must stay between 0 and 65535.
    void word(int v)
    {
        m_data += char(v & 0xFF);
        m_data += char((v >> 8) & 0xFF);
    }
    // Finds the palette colour with the smallest squared distance in red, green and blue.
    // Antialiased edges and gradients contain colours that are not in the palette, so an exact
    // lookup would not do. On a tie the lower index wins. The search runs once per pixel, which is
    // fine for small pictures.
    int nearest(QRgb c) const
    {
        int best = 0;
        int bestDistance = INT_MAX;
        for (int i = 0; i < m_palette.size(); ++i) {
            int dr = qRed(c) - qRed(m_palette[i]), dg = qGreen(c) - qGreen(m_palette[i]),
                db = qBlue(c) - qBlue(m_palette[i]);
            int d = dr * dr + dg * dg + db * db;
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        return best;
    }
    int m_w, m_h;
    QList<QRgb> m_palette;
    QByteArray m_data;
};

// Builds an endless animation of a blue glow running from left to right through a bar. The
// pictures are painted with QPainter like the others, but encoded by GifWriter, as Qt itself reads
// GIF but does not write it.
void progressGif()
{
    const int w = 160, h = 14, frames = 16;
    QList<QRgb> palette;
    for (int i = 0; i < 32; ++i) {
        QColor a(225, 230, 238), b(40, 100, 190);
        // Dividing by 31 rather than 32 makes both ends exact: entry 0 is the light background and
        // entry 31 the full blue. The frames below draw with these entries, so the glow loses
        // little when it is matched to the palette.
        qreal t = i / 31.0;
        palette << qRgb(int(a.red() + (b.red() - a.red()) * t), int(a.green() + (b.green() - a.green()) * t),
                        int(a.blue() + (b.blue() - a.blue()) * t));
    }
    // Entry 32 is the frame's grey, outside the blend, so that the outline keeps its own colour.
    palette << qRgb(140, 145, 155);
    GifWriter gif(w, h, palette);
    for (int f = 0; f < frames; ++f) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(palette[0]);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // The glow reaches 30 pixels to each side, so it starts at -30, fully outside on the left.
        // Each frame moves it by 220 / 16 = 13.75 pixels. Frame 16 would be at 190, fully outside
        // on the right and thus equal to frame 0, so the loop repeats without a jump.
        qreal centre = -30 + (w + 60) * f / qreal(frames);
        QLinearGradient g(centre - 30, 0, centre + 30, 0);
        g.setColorAt(0, QColor(palette[0]));
        g.setColorAt(0.5, QColor(palette[31]));
        g.setColorAt(1, QColor(palette[0]));
        // Beyond its ends the gradient continues with its end colour, here the background, so
        // filling the whole bar also paints the area away from the glow.
        p.fillRect(QRectF(1, 2, w - 2, h - 4), g);
        p.setPen(QColor(palette[32]));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
        p.end();
        // Six hundredths of a second for each of the 16 frames make just under one second per
        // round.
        gif.frame(image, 6);
    }
    QFile file(g_outDir + QStringLiteral("/progressbar.gif"));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(gif.finish());
        ++g_written;
    }
}

// Drawn at 64 x 64 through icon(), with coordinates still in 32 units. An empty badge leaves out
// the orange disc; otherwise the badge should be a single character, as its box is just 13 units
// wide.
void appIcon(const QString& name, const QColor& c, const QString& badge)
{
    icon(
            name,
            [&](QPainter& p) {
                QLinearGradient g(0, 0, 0, 32);
                g.setColorAt(0, c.lighter(140));
                g.setColorAt(1, c.darker(120));
                p.setPen(QPen(c.darker(170), 1));
                p.setBrush(g);
                p.drawRoundedRect(QRectF(1.5, 1.5, 29, 29), 6, 6);
                letter(p, QStringLiteral("NWT"), Qt::white, 11);
                if (!badge.isEmpty()) {
                    p.setPen(Qt::NoPen);
                    p.setBrush(kOrange);
                    p.drawEllipse(QPointF(25, 25), 6.5, 6.5);
                    // The box has the disc's centre (25, 25) and its diameter of 13, so the
                    // character sits in the middle of the disc.
                    letter(p, badge, Qt::white, 9, QRectF(18.5, 18.5, 13, 13));
                }
            },
            64);
}

// A dashboard tile (":/pics/dashboard/" + icon + ".png"): the picture is the tile's whole
// background, 180 x 90 like the tile, so it is drawn opaque to the edges. The symbol sits in the
// upper part; the lower 28 pixels stay light and calm for the tile's text.
void tile(const QString& icon, const QColor& accent, const std::function<void(QPainter&)>& drawSymbol)
{
    const int w = 180, h = 90;
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, QColor(250, 251, 253));
    g.setColorAt(1, QColor(226, 231, 238));
    p.fillRect(image.rect(), g);
    // A band of the tile's colour behind the symbol, fading out towards the text.
    QLinearGradient band(0, 0, 0, 62);
    band.setColorAt(0, accent.lighter(175));
    // The band ends in the light background colour at zero opacity, so it dissolves at y = 62,
    // where the 28 pixels for the text begin.
    band.setColorAt(1, QColor(250, 251, 253, 0));
    p.fillRect(QRectF(0, 0, w, 62), band);
    p.setPen(QPen(accent.darker(110), 4));
    // A pen of width 4 centred on y = 2 covers exactly the top 4 pixels. The grey border is drawn
    // afterwards and lies over the outermost row.
    p.drawLine(QPointF(0, 2), QPointF(w, 2));
    p.setPen(QPen(QColor(160, 168, 180), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
    // The symbols are drawn on a 48 x 48 grid, centred above the text.
    p.save();
    // Moves the grid to x = 66 to 114 and y = 8 to 56, which ends above the text area. There is no
    // clipping, so a symbol may reach a little beyond its grid.
    p.translate((w - 48) / 2.0, 8);
    drawSymbol(p);
    p.restore();
    p.end();
    save(image, QStringLiteral("dashboard/") + icon + QStringLiteral(".png"));
}

// Outline of a sheet whose upper right corner is cut off by the fold; a fold of 0 gives a plain
// rectangle. It returns just the outline, so a visible flap has to be drawn by the caller.
QPainterPath page(qreal x, qreal y, qreal w, qreal h, qreal fold)
{
    QPainterPath path;
    path.moveTo(x, y);
    path.lineTo(x + w - fold, y);
    path.lineTo(x + w, y + fold);
    path.lineTo(x + w, y + h);
    path.lineTo(x, y + h);
    path.closeSubpath();
    return path;
}

void dashboardTiles()
{
    // "neue-aufgabe": a new task, a plus on a green disc.
    tile(QStringLiteral("neu"), kGreen, [](QPainter& p) {
        QRadialGradient g(QPointF(19, 17), 30);
        g.setColorAt(0, kGreen.lighter(140));
        g.setColorAt(1, kGreen);
        p.setPen(QPen(kDarkGreen, 1.5));
        p.setBrush(g);
        p.drawEllipse(QPointF(24, 24), 22, 22);
        p.setPen(thick(Qt::white, 7));
        p.drawLine(QPointF(24, 12), QPointF(24, 36));
        p.drawLine(QPointF(12, 24), QPointF(36, 24));
    });
    // Orders: a clipboard with ticked lines.
    tile(QStringLiteral("auftraege"), kBlue, [](QPainter& p) {
        p.setPen(QPen(QColor(110, 75, 40), 1.5));
        p.setBrush(QColor(185, 135, 80));
        p.drawRoundedRect(QRectF(6, 3, 36, 44), 3, 3);
        p.setPen(QPen(kGrey, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(10, 9, 28, 35));
        p.setPen(QPen(kGrey.darker(140), 1.2));
        p.setBrush(QColor(190, 195, 205));
        p.drawRoundedRect(QRectF(16, 0.5, 16, 7), 2, 2);
        for (int i = 0; i < 3; ++i) {
            // The three rows lie at y = 16, 25 and 34. Tick and line are both placed relative to
            // y, so they stay aligned if the spacing changes.
            const qreal y = 16 + i * 9;
            p.setPen(thick(kGreen, 2.2));
            p.drawPolyline(QPolygonF({ QPointF(13, y), QPointF(15.5, y + 2.5), QPointF(19.5, y - 2.5) }));
            p.setPen(thick(kDarkBlue, 2));
            p.drawLine(QPointF(23, y), QPointF(35, y));
        }
    });
    // Report: a page of text with a small table of figures.
    tile(QStringLiteral("bericht"), kDarkBlue, [](QPainter& p) {
        p.setPen(QPen(kGrey.darker(130), 1.5));
        p.setBrush(Qt::white);
        p.drawPath(page(9, 2, 30, 44, 9));
        p.setBrush(QColor(215, 220, 228));
        // The flap has to match the page above: its right edge is 9 + 30 = 39, so a fold of 9 cuts
        // from (30, 2) to (39, 11). Change both together.
        p.drawPolygon(QPolygonF({ QPointF(30, 2), QPointF(30, 11), QPointF(39, 11) }));
        p.setPen(thick(kDarkBlue, 2.5));
        p.drawLine(QPointF(13, 9), QPointF(26, 9));
        p.setPen(thick(kGrey, 1.5));
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(13, 17 + i * 5), QPointF(35, 17 + i * 5));
        p.setPen(QPen(kGrey, 1));
        p.setBrush(QColor(225, 235, 250));
        p.drawRect(QRectF(13, 32, 22, 10));
        p.drawLine(QPointF(13, 37), QPointF(35, 37));
        p.drawLine(QPointF(24, 32), QPointF(24, 42));
    });
    // Note: a yellow sticky note with a pencil.
    tile(QStringLiteral("notiz"), kOrange, [](QPainter& p) {
        p.setPen(QPen(QColor(190, 150, 20), 1.5));
        p.setBrush(QColor(255, 226, 90));
        p.drawPath(page(5, 5, 36, 38, 0));
        p.setPen(thick(QColor(170, 130, 20), 1.6));
        // The last line ends at x = 24 instead of 34, like the end of a paragraph.
        for (int i = 0; i < 4; ++i)
            p.drawLine(QPointF(10, 14 + i * 7), QPointF(i == 3 ? 24 : 34, 14 + i * 7));
        p.save();
        // The pencil is built upright around this point with its tip downwards, then turned by 45
        // degrees. The tip at (0, 8) lands near (30, 36) on the note, and the red end points up to
        // the right, slightly beyond the grid.
        p.translate(36, 30);
        p.rotate(45);
        p.setPen(QPen(QColor(120, 80, 20), 1.2));
        p.setBrush(kOrange);
        p.drawRect(QRectF(-3, -18, 6, 20));
        p.setBrush(QColor(240, 210, 170));
        p.drawPolygon(QPolygonF({ QPointF(-3, 2), QPointF(3, 2), QPointF(0, 8) }));
        p.setBrush(kRed);
        p.drawRect(QRectF(-3, -22, 6, 4));
        p.restore();
    });
    // Chart: bars on two axes.
    tile(QStringLiteral("diagramm"), kRed, [](QPainter& p) {
        const QColor bars[] = { kBlue, kGreen, kOrange, kRed };
        // Belongs to the colours above by position; both lists need as many entries as the loop
        // has steps.
        const qreal heights[] = { 18, 30, 24, 38 };
        for (int i = 0; i < 4; ++i) {
            // Since y grows downwards, the top is the base line minus the height: 38 starts at y =
            // 6 and ends at 44 like the others, just above the axis.
            const QRectF bar(8 + i * 9.5, 44 - heights[i], 7, heights[i]);
            QLinearGradient g(bar.topLeft(), bar.topRight());
            g.setColorAt(0, bars[i].lighter(130));
            g.setColorAt(1, bars[i]);
            p.setPen(QPen(bars[i].darker(140), 1));
            p.setBrush(g);
            p.drawRect(bar);
        }
        p.setPen(thick(kGrey.darker(150), 2));
        p.drawPolyline(QPolygonF({ QPointF(4, 2), QPointF(4, 45), QPointF(46, 45) }));
    });
    // Sheet: a table with a header row and a first column.
    tile(QStringLiteral("blatt"), kDarkGreen, [](QPainter& p) {
        const QRectF sheet(4, 4, 40, 40);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRect(sheet);
        p.setBrush(kGreen.lighter(150));
        p.drawRect(QRectF(4, 4, 40, 8));
        p.setBrush(QColor(225, 232, 240));
        p.drawRect(QRectF(4, 12, 10, 32));
        p.setPen(QPen(kGrey, 1));
        // Five rows of 8 fill the 40 high sheet, so four inner lines are enough, at y = 12, 20, 28
        // and 36. The first one closes the header row.
        for (int i = 1; i < 5; ++i)
            p.drawLine(QPointF(4, 4 + i * 8), QPointF(44, 4 + i * 8));
        for (qreal x : { 14.0, 24.0, 34.0 })
            p.drawLine(QPointF(x, 4), QPointF(x, 44));
        // The outline comes after the fills and grid lines so that they do not cover it.
        p.setPen(QPen(kDarkGreen, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRect(sheet);
        p.setPen(QPen(kDarkBlue, 2));
        // Marks one cell as selected. Its position follows the grid: the column from 24 to 34 and
        // the row from 20 to 28.
        p.drawRect(QRectF(24, 20, 10, 8));
    });
}

} // namespace

int main(int argc, char** argv)
{
    // Qt needs the application object before text can be drawn, so it has to exist before the
    // first letter() call.
    QGuiApplication app(argc, argv);
    // Without an argument the pictures go into the current folder.
    g_outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    // Creates the output folder too if it is missing, because mkpath makes all parent folders. It
    // has to come before the first save.
    QDir().mkpath(g_outDir + QStringLiteral("/dashboard"));

    // answers
    icon(QStringLiteral("ok_gruen.png"), [](QPainter& p) { tick(p, kGreen, 5.5); });
    icon(QStringLiteral("ok.png"), [](QPainter& p) {
        disc(p, kGreen);
        tick(p, Qt::white, 4);
    });
    // Same drawing as ok.png under a second name; change both if they should stay alike.
    icon(QStringLiteral("ja.png"), [](QPainter& p) {
        disc(p, kGreen);
        tick(p, Qt::white, 4);
    });
    icon(QStringLiteral("nein.png"), [](QPainter& p) {
        disc(p, kRed);
        cross(p, Qt::white, 4, 10);
    });
    icon(QStringLiteral("abbrechen_rot.png"), [](QPainter& p) { cross(p, kRed, 5.5, 7); });
    icon(QStringLiteral("pulldown-abbrechen.png"), [](QPainter& p) {
        p.setPen(QPen(kGrey, 1));
        p.setBrush(QColor(240, 240, 240));
        p.drawRoundedRect(QRectF(3.5, 3.5, 25, 25), 4, 4);
        cross(p, kRed, 4, 10);
    });
    icon(QStringLiteral("escape.png"), [](QPainter& p) {
        p.setPen(QPen(kDarkRed, 1.2));
        QLinearGradient g(0, 6, 0, 26);
        g.setColorAt(0, kRed.lighter(140));
        g.setColorAt(1, kRed);
        p.setBrush(g);
        p.drawRoundedRect(QRectF(1.5, 6.5, 29, 19), 5, 5);
        letter(p, QStringLiteral("Esc"), Qt::white, 11);
    });
    icon(QStringLiteral("vor.png"), [](QPainter& p) { arrow(p, kBlue, true); });
    icon(QStringLiteral("zurueck.png"), [](QPainter& p) { arrow(p, kBlue, false); });
    icon(QStringLiteral("loeschen.png"), [](QPainter& p) {
        p.setPen(QPen(kDarkRed, 1.2));
        p.setBrush(kRed.lighter(120));
        p.drawRect(QRectF(5, 7, 22, 3.5));
        p.drawRect(QRectF(12, 4, 8, 3));
        QPainterPath bin;
        bin.moveTo(7, 11);
        bin.lineTo(25, 11);
        bin.lineTo(23, 29);
        bin.lineTo(9, 29);
        bin.closeSubpath();
        p.drawPath(bin);
        p.setPen(thick(Qt::white, 1.6));
        for (qreal x : { 12.0, 16.0, 20.0 })
            p.drawLine(QPointF(x, 14), QPointF(x, 26));
    });
    icon(QStringLiteral("beenden.png"), [](QPainter& p) { door(p, kRed); });
    {
        // A fully transparent picture with the size of the key caps, 40 x 25, so it can take the
        // place of one without moving anything.
        QImage blank = canvas(40, 25);
        save(blank, QStringLiteral("blank.png"));
    }

    // notice images ("pics:" + image + ".png")
    icon(QStringLiteral("stop.png"), [](QPainter& p) {
        QPolygonF octagon;
        for (int i = 0; i < 8; ++i) {
            // Starting at 22.5 degrees puts flat sides at the top, bottom, left and right. The
            // first corner lies at about (29.4, 21.5) and the last at (29.4, 10.5), which form the
            // upright right side. Starting at 0 would stand the sign on a corner.
            qreal a = qDegreesToRadians(22.5 + 45.0 * i);
            octagon << QPointF(16 + 14.5 * qCos(a), 16 + 14.5 * qSin(a));
        }
        p.setPen(QPen(kDarkRed, 1.2));
        p.setBrush(kRed);
        p.drawPolygon(octagon);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(7, 13.5, 18, 5), 1.5, 1.5);
    }, 48);
    icon(QStringLiteral("critical.png"), [](QPainter& p) {
        disc(p, kRed);
        cross(p, Qt::white, 4, 10);
    }, 48);
    icon(QStringLiteral("information.png"), [](QPainter& p) {
        disc(p, kBlue);
        letter(p, QStringLiteral("i"), Qt::white, 20);
    }, 48);
    icon(QStringLiteral("question.png"), [](QPainter& p) {
        disc(p, kBlue);
        letter(p, QStringLiteral("?"), Qt::white, 20);
    }, 48);
    icon(QStringLiteral("warning.png"), [](QPainter& p) {
        p.setPen(QPen(QColor(150, 110, 0), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(QColor(250, 200, 30));
        p.drawPolygon(QPolygonF({ QPointF(16, 2.5), QPointF(30, 28.5), QPointF(2, 28.5) }));
        // The box is moved down to y = 8 to 30, as a triangle has its room at the bottom; centred
        // on the whole icon, the mark would sit too near the tip.
        letter(p, QStringLiteral("!"), Qt::black, 18, QRectF(0, 8, 32, 22));
    }, 48);

    // application icons
    appIcon(QStringLiteral("nwt.png"), kBlue, QString());
    appIcon(QStringLiteral("nwt_icon.png"), kBlue, QString());
    appIcon(QStringLiteral("nwt_training_icon.png"), kGreen.darker(110), QStringLiteral("T"));

    // numbered pulldown commands: 1-9, then a-z
    for (int i = 1; i <= 9; ++i)
        keyCap(QStringLiteral("%1.png").arg(i), QString::number(i));
    // The file name keeps the small letter, while the cap shows the capital: 'a' gives a.png with
    // "A" on it.
    for (char c = 'a'; c <= 'z'; ++c)
        keyCap(QStringLiteral("%1.png").arg(QLatin1Char(c)), QString(QLatin1Char(c)).toUpper());

    // browser toolbar
    icon(QStringLiteral("browser-zurueck.png"), [](QPainter& p) { arrow(p, kGreen, false); });
    icon(QStringLiteral("browser-vor.png"), [](QPainter& p) { arrow(p, kGreen, true); });
    icon(QStringLiteral("browser-neuladen.png"), [](QPainter& p) {
        p.setPen(thick(kBlue, 4));
        p.setBrush(Qt::NoBrush);
        // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. This one
        // runs from 60 to 340 degrees and leaves a gap of 80 degrees at the right; the arrowhead
        // below sits on its start near (21, 7).
        p.drawArc(QRectF(6, 6, 20, 20), 60 * 16, 280 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawPolygon(QPolygonF({ QPointF(18, 1.5), QPointF(26, 8), QPointF(17, 12) }));
    });
    icon(QStringLiteral("browser-abbrechen.png"), [](QPainter& p) {
        disc(p, kRed);
        cross(p, Qt::white, 3.5, 11);
    });
    icon(QStringLiteral("browser-drucken.png"), [](QPainter& p) {
        p.setPen(QPen(kGrey.darker(150), 1.2));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 3, 14, 10));
        p.setBrush(QColor(170, 175, 185));
        p.drawRoundedRect(QRectF(3, 11, 26, 12), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 19, 14, 10));
        p.setPen(QPen(kGrey, 1));
        p.drawLine(QPointF(11, 23), QPointF(21, 23));
        p.drawLine(QPointF(11, 26), QPointF(19, 26));
        p.setPen(Qt::NoPen);
        p.setBrush(kGreen);
        p.drawEllipse(QPointF(25, 15), 1.4, 1.4);
    });
    icon(QStringLiteral("browser-kleiner.png"), [](QPainter& p) { magnifier(p, QStringLiteral("-")); });
    icon(QStringLiteral("browser-groesser.png"), [](QPainter& p) { magnifier(p, QStringLiteral("+")); });
    icon(QStringLiteral("browser-reset.png"), [](QPainter& p) { magnifier(p, QStringLiteral("1:1")); });
    icon(QStringLiteral("browser-suchen.png"), [](QPainter& p) { magnifier(p, QString()); });

    // editor toolbar
    icon(QStringLiteral("editor-oeffnen.png"), [](QPainter& p) { folder(p); });
    icon(QStringLiteral("editor-speichern.png"), [](QPainter& p) { floppy(p, kBlue); });
    icon(QStringLiteral("editor-speichern-unter.png"), [](QPainter& p) {
        floppy(p, kBlue);
        p.setPen(thick(kOrange.darker(130), 1));
        p.setBrush(kOrange);
        // Painted over the finished disk, so the pencil covers part of its label. The thin point
        // at (15, 29) is its tip.
        QPolygonF pencil({ QPointF(30, 14), QPointF(18, 26), QPointF(15, 29), QPointF(16, 25), QPointF(27, 11) });
        p.drawPolygon(pencil);
    });
    icon(QStringLiteral("editor-suchen.png"), [](QPainter& p) { magnifier(p, QString()); });
    icon(QStringLiteral("editor-anwender-datum.png"), [](QPainter& p) {
        p.setPen(QPen(kGrey.darker(150), 1.2));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(3.5, 5.5, 25, 23), 2, 2);
        p.setBrush(kRed);
        p.drawRect(QRectF(3.5, 5.5, 25, 6));
        p.setPen(thick(kGrey.darker(150), 2));
        p.drawLine(QPointF(10, 3), QPointF(10, 8));
        p.drawLine(QPointF(22, 3), QPointF(22, 8));
        letter(p, QStringLiteral("31"), kDarkBlue, 11, QRectF(3, 12, 26, 16));
    });
    icon(QStringLiteral("editor-ok.png"), [](QPainter& p) { tick(p, kGreen, 5.5); });
    icon(QStringLiteral("editor-beenden-ohne-speichern.png"), [](QPainter& p) {
        door(p, kRed);
        p.setPen(thick(kRed, 2.5));
        p.drawLine(QPointF(21, 24), QPointF(29, 31));
        p.drawLine(QPointF(29, 24), QPointF(21, 31));
    });
    icon(QStringLiteral("editor-vor.png"), [](QPainter& p) { arrow(p, kBlue, true); });
    icon(QStringLiteral("editor-zurueck.png"), [](QPainter& p) { arrow(p, kBlue, false); });

    // backgrounds and skins
    {
        // A narrow strip: the window background brush tiles it sideways without seams.
        QImage alu(16, 1080, QImage::Format_RGB32);
        QPainter p(&alu);
        // The gradient runs from top to bottom only, so all 16 columns are equal; a sideways
        // change would show as stripes once the strip is repeated.
        QLinearGradient g(0, 0, 0, 1080);
        g.setColorAt(0, QColor(236, 238, 241));
        g.setColorAt(0.5, QColor(214, 218, 223));
        g.setColorAt(1, QColor(196, 200, 206));
        p.fillRect(alu.rect(), g);
        p.end();
        save(alu, QStringLiteral("QUENDA_9_alu_1080p.png"));
    }
    {
        QImage knopf = canvas(160, 36);
        QPainter p(&knopf);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, 0, 36);
        g.setColorAt(0, QColor(252, 252, 253));
        g.setColorAt(0.5, QColor(226, 229, 234));
        g.setColorAt(1, QColor(205, 209, 216));
        p.setPen(QPen(QColor(140, 145, 155), 1));
        p.setBrush(g);
        p.drawRoundedRect(QRectF(0.5, 0.5, 159, 35), 5, 5);
        p.end();
        save(knopf, QStringLiteral("QUENDA_9_knopf_menu_inaktiv.png"));
    }
    // Each colour comes as a pair, normal and greyed, from the same base colour. Change it in both
    // calls, or the two states no longer match; yellow (245, 200, 40) turns into (202, 180, 100).
    dialogButton(QStringLiteral("QUENDA_11_btn_dialog_rot.png"), kRed, false);
    dialogButton(QStringLiteral("QUENDA_11_btn_dialog_rot_grau.png"), kRed, true);
    dialogButton(QStringLiteral("QUENDA_11_btn_dialog_gelb.png"), QColor(245, 200, 40), false);
    dialogButton(QStringLiteral("QUENDA_11_btn_dialog_gelb_grau.png"), QColor(245, 200, 40), true);
    banner(QStringLiteral("QUENDA_10_splashscreen.png"), 480, 270, QStringLiteral("NWT"),
           QStringLiteral("Quenda Desktop Client"));
    banner(QStringLiteral("QUENDA_11_splashscreen.png"), 400, 120, QStringLiteral("NWT Update"),
           QStringLiteral("Quenda Desktop Client"));
    banner(QStringLiteral("QUENDA_9_logo-about.png"), 240, 100, QStringLiteral("NWT"),
           QStringLiteral("Quenda Desktop Client"));
    {
        // Dashboard watermark, bottom right of the view: a faint application mark.
        QImage mark = canvas(180, 180);
        QPainter p(&mark);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // The low opacity, 28 of 255 for the shape and 60 for the letters, is part of the picture,
        // so the mark stays faint on whatever background it is laid.
        p.setBrush(QColor(40, 100, 190, 28));
        p.drawRoundedRect(QRectF(10, 10, 160, 160), 28, 28);
        letter(p, QStringLiteral("NWT"), QColor(40, 100, 190, 60), 52, QRectF(0, 0, 180, 180));
        p.end();
        save(mark, QStringLiteral("master10.png"));
    }
    // Adds to the count itself, so it has to run before the total is printed, like the tiles.
    progressGif();
    dashboardTiles();

    printf("%d pictures written to %s\n", g_written, qPrintable(g_outDir));
    return 0;
}
