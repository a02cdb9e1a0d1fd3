/*
 * Reads and writes a layer's binary file: little-endian values holding a version word, a
 * four-number bounding box, groups of drawing styles (presenters) and then groups of map objects,
 * each group led by a count and a class name, with a zero count as the end mark. Reading goes
 * through TByteReader, which throws TTruncated when bytes run out and TReadFailure for impossible
 * content; TLayerReader reads the header, then the presenters, then the objects, in that fixed
 * order, and turns each failure into an error or a warning in the result. Writing mirrors the read
 * layout: TByteWriter collects bytes, and each coordinate chain picks its own compact coding
 * (whole-minute values, steps from the previous point) through PlanChain before WriteChain emits
 * it. LoadLayerFile and WriteLayerFile wrap the byte-level functions with file access.
 */
#include "map/LayerFile.h"

#include "core/ProfileFile.h"
#include "core/Text.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <system_error>

namespace tarnwake::map {

namespace {

// Object flag bits.
constexpr std::uint16_t kHasTitle = 1u << 0;
constexpr std::uint16_t kHasData = 1u << 1;
constexpr std::uint16_t kHeights = 1u << 2;
// Small chains store each coordinate as a signed 16-bit count of whole minutes, multiplied by
// kSmallUnit on reading.
constexpr std::uint16_t kSmall = 1u << 3;
// Delta chains store every point after the first as a step from the point before it.
constexpr std::uint16_t kDelta = 1u << 4;
constexpr std::uint16_t kSinglePoint = 1u << 5;
constexpr std::uint16_t kLongCount = 1u << 6;
constexpr std::uint16_t kHasZoom = 1u << 7;
constexpr std::uint16_t kClosed = 1u << 8;
constexpr std::uint16_t kManyChains = 1u << 10;

// A step whose longitude slot holds this value announces that a full point follows instead of a
// step.
constexpr std::int32_t kSmallEscape = 127;
constexpr std::int32_t kWordEscape = 32'767;
constexpr std::int64_t kSmallUnit = kGlobeUnitsPerMinute;

// The fewest bytes an object or a delta-coded point can take: counts are checked against
// what is left of the file before anything is reserved for them.
constexpr std::size_t kMinObjectBytes = 4; // flags and presenter words
// Each chain carries at least its word-sized point count, even when empty.
constexpr std::size_t kMinChainBytes = 2;  // an empty chain: its word count
// The smallest size a presenter can take, used only to reject counts the remaining bytes cannot
// hold.
constexpr std::size_t kMinPresenterBytes = 12;

constexpr std::string_view kPointPresenterClass = "TPointPresenter";
constexpr std::string_view kPolyPresenterClass = "TPolyPresenter";
constexpr std::string_view kPolygonPresenterClass = "TPolygonPresenter";
constexpr std::string_view kPolylinePresenterClass = "TPolylinePresenter";

// Formats the version in upper-case hexadecimal for the "Invalid File Version" message.
std::string Hex(unsigned v) {
    char text[16];
    std::snprintf(text, sizeof text, "%X", v);
    return text;
}

// A failure that stops the reading; its text is the whole message.
struct TReadFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// The file ended in the middle of something.
struct TTruncated : TReadFailure {
    using TReadFailure::TReadFailure;
};

// Reads little-endian values from a byte span; each read is named by `what` so a message can say
// where the file broke. Need runs before each read, so the position never passes the end and
// Remaining never underflows; Seek clamps for the same reason.
class TByteReader {
public:
    TByteReader(std::span<const std::uint8_t> bytes, std::string name)
        : bytes_(bytes), name_(std::move(name)) {}

    std::size_t Position() const { return pos_; }
    std::size_t Remaining() const { return bytes_.size() - pos_; }
    bool AtEnd() const { return pos_ >= bytes_.size(); }
    void Seek(std::size_t pos) { pos_ = std::min(pos, bytes_.size()); }
    const std::string& Name() const { return name_; }

    // The message carries the current byte position, which points just past the value that was
    // found wrong.
    [[noreturn]] void Fail(const std::string& what) const {
        throw TReadFailure("Layer file " + name_ + ": " + what + " (byte " + std::to_string(pos_) +
                           ").");
    }

    std::uint8_t Byte(const char* what) {
        Need(1, what);
        return bytes_[pos_++];
    }
    std::int8_t SByte(const char* what) { return static_cast<std::int8_t>(Byte(what)); }
    std::uint16_t Word(const char* what) {
        Need(2, what);
        // Low byte first: the bytes 0x34 0x12 give 0x1234.
        const auto v = static_cast<std::uint16_t>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
        pos_ += 2;
        return v;
    }
    std::int16_t SWord(const char* what) { return static_cast<std::int16_t>(Word(what)); }
    std::int32_t Int(const char* what) {
        Need(4, what);
        const std::uint32_t v = static_cast<std::uint32_t>(bytes_[pos_]) |
                                (static_cast<std::uint32_t>(bytes_[pos_ + 1]) << 8) |
                                (static_cast<std::uint32_t>(bytes_[pos_ + 2]) << 16) |
                                (static_cast<std::uint32_t>(bytes_[pos_ + 3]) << 24);
        pos_ += 4;
        return static_cast<std::int32_t>(v);
    }
    // A one-byte length and then that many bytes, so a string holds at most 255 characters, the
    // same limit TByteWriter::String enforces.
    std::string String(const char* what) {
        const std::uint8_t length = Byte(what);
        Need(length, what);
        std::string s(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
        pos_ += length;
        return s;
    }

private:
    // Throws TTruncated rather than plain TReadFailure, so callers can tell a cut-off file from a
    // malformed one.
    void Need(std::size_t n, const char* what) const {
        if (Remaining() < n) {
            throw TTruncated("Layer file " + name_ + " ends too early, in " + what + " (byte " +
                             std::to_string(pos_) + ").");
        }
    }

    std::span<const std::uint8_t> bytes_;
    std::string name_;
    std::size_t pos_ = 0;
};

// Holds the reading state: the reader, the version from the header (which decides the layout of
// pens, brushes and title offsets) and the layer being filled.
class TLayerReader {
public:
    TLayerReader(std::span<const std::uint8_t> bytes, const std::string& name)
        : in_(bytes, name), name_(name) {}

    // Any TReadFailure, including truncation outside the styles, discards the partly built layer,
    // so a result holds a layer or an error; warnings gathered before the failure stay in the
    // result.
    TLayerFileResult Read() {
        TLayerFileResult result;
        try {
            ReadHeader();
            layer_ = std::make_unique<TGlobeLayer>(name_);
            if (ReadPresenters(result.warnings)) {
                ReadObjects(result.warnings);
            }
            result.layer = std::move(layer_);
        } catch (const TReadFailure& failure) {
            result.error = failure.what();
            result.layer.reset();
        }
        return result;
    }

private:
    // The four bounding-box numbers are read only to step past them; nothing keeps them.
    void ReadHeader() {
        version_ = in_.Word("the version");
        if (version_ < kOldestLayerFileVersion) {
            throw TReadFailure("Invalid File Version " + Hex(version_) + " in " + name_);
        }
        for (int i = 0; i < 4; ++i) {
            in_.Int("the bounding box");
        }
    }

    // An unknown unit number falls back to Pixel instead of failing the read.
    static TGlobeUnitTypes Unit(std::uint8_t number) {
        return GlobeUnitFromNumber(number).value_or(TGlobeUnitTypes::Pixel);
    }

    TGlobeFont Font() {
        TGlobeFont font;
        font.colour = in_.Int("a font colour");
        font.unit = Unit(in_.Byte("a font unit"));
        font.size = in_.Word("a font size");
        font.angle = in_.Word("a font angle");
        font.style = in_.Byte("a font style");
        font.name = in_.String("a font name");
        return font;
    }

    TGlobePen Pen() {
        TGlobePen pen;
        pen.colour = in_.Int("a pen colour");
        pen.style = in_.Byte("a pen style");
        // From version 0x0400 the width is four bytes with its own unit; before that it is one
        // byte, taken as pixels.
        if (version_ >= 0x0400) {
            pen.width = in_.Int("a pen width");
            pen.widthUnit = Unit(in_.Byte("a pen width unit"));
        } else {
            pen.width = in_.Byte("a pen width");
            pen.widthUnit = TGlobeUnitTypes::Pixel;
        }
        return pen;
    }

    TGlobeBrush Brush() {
        TGlobeBrush brush;
        brush.colour = in_.Int("a brush colour");
        // Files before version 0x0405 carry no background colour, so it copies the foreground
        // colour.
        brush.backColour = version_ >= 0x0405 ? in_.Int("a brush background") : brush.colour;
        brush.style = in_.Byte("a brush style");
        return brush;
    }

    TGlobePresenter Presenter(TPresenterKind kind) {
        TGlobePresenter p;
        p.kind = kind;
        p.PresenterID = in_.Int("a presenter number");
        // The title offset takes four bytes from version 0x0400, one byte above 0x0300, and is
        // absent at 0x0300 or below, where it keeps its default.
        if (version_ >= 0x0400) {
            p.titleOffset = in_.Int("a title offset");
        } else if (version_ > 0x0300) {
            p.titleOffset = in_.Byte("a title offset");
        }
        p.Name = in_.String("a presenter name");
        p.titleAlignment = in_.Byte("a title alignment");
        p.titleFont = Font();
        switch (kind) {
        case TPresenterKind::Point: {
            p.pointType = in_.Byte("a point type");
            p.pointUnit = Unit(in_.Byte("a point unit"));
            const std::int32_t size = in_.Int("a point size");
            // A negative size means a maximum size follows, and its magnitude is the size: -12
            // gives pointSize 12 and then reads maxPointSize. The lowest int32 has no positive
            // counterpart, so it is mapped to the highest.
            if (size < 0) {
                p.pointSize = size == std::numeric_limits<std::int32_t>::min()
                                  ? std::numeric_limits<std::int32_t>::max()
                                  : -size;
                p.maxPointSize = in_.Int("a maximum point size");
            } else {
                p.pointSize = size;
            }
            p.symbolIndex = in_.Word("a symbol index");
            p.imageName = in_.String("an image name");
            p.pen = Pen();
            p.brush = Brush();
            p.pointFont = Font();
            break;
        }
        case TPresenterKind::Poly:
        case TPresenterKind::Polygon:
            p.pen = Pen();
            p.brush = Brush();
            break;
        case TPresenterKind::Polyline:
            p.pen = Pen();
            break;
        }
        return p;
    }

    // Compares without regard to case; on false, `kind` is left unset and must not be used.
    static bool PresenterKindOf(const std::string& className, TPresenterKind& kind) {
        if (core::EqualsNoCase(className, kPointPresenterClass)) {
            kind = TPresenterKind::Point;
        } else if (core::EqualsNoCase(className, kPolyPresenterClass)) {
            kind = TPresenterKind::Poly;
        } else if (core::EqualsNoCase(className, kPolygonPresenterClass)) {
            kind = TPresenterKind::Polygon;
        } else if (core::EqualsNoCase(className, kPolylinePresenterClass)) {
            kind = TPresenterKind::Polyline;
        } else {
            return false;
        }
        return true;
    }

    // Answers false when there is nothing more to read: the file ended inside the styles, or
    // right after their end mark.
    bool ReadPresenters(std::vector<std::string>& warnings) {
        try {
            while (!in_.AtEnd()) {
                const std::size_t groupStart = in_.Position();
                const std::int32_t count = in_.Int("a presenter count");
                // A count of zero or less is the styles' end mark; objects are read only if bytes
                // follow it.
                if (count <= 0) {
                    // A layer with styles and no objects ends here, with nothing after the
                    // end mark.
                    return !in_.AtEnd();
                }
                const std::string className = in_.String("a class name");
                TPresenterKind kind;
                if (!PresenterKindOf(className, kind)) {
                    // Not a drawing style: the objects start here.
                    in_.Seek(groupStart);
                    return true;
                }
                // Each presenter needs at least kMinPresenterBytes, so with 100 bytes left no more
                // than 100 / 12 + 1 = 9 can exist; a larger count fails before any presenter is
                // read.
                if (static_cast<std::size_t>(count) > in_.Remaining() / kMinPresenterBytes + 1) {
                    in_.Fail("impossible presenter count " + std::to_string(count));
                }
                for (std::int32_t i = 0; i < count; ++i) {
                    layer_->MutablePresenters().push_back(Presenter(kind));
                }
            }
            return true;
        } catch (const TTruncated& truncated) {
            warnings.push_back(std::string(truncated.what()) +
                               " The drawing styles read so far are kept.");
            return false;
        }
    }

    struct TPointRaw {
        std::int64_t lon;
        std::int64_t lat;
        std::int64_t height;
    };

    // Rejects latitudes beyond kMaxLatitude either way and wraps the longitude; any height read is
    // not kept in the position.
    TGeoPos Checked(const TPointRaw& raw) {
        if (raw.lat > kMaxLatitude || raw.lat < -kMaxLatitude) {
            in_.Fail("a position beyond the poles");
        }
        return TGeoPos{WrapLongitude(raw.lon), static_cast<std::int32_t>(raw.lat), 0};
    }

    // Small points are 16-bit minute counts scaled by kSmallUnit; others are 32-bit globe units. A
    // height is read only when the heights flag is set.
    TPointRaw FullPoint(bool small, bool heights) {
        TPointRaw p{};
        if (small) {
            p.lon = in_.SWord("a point") * kSmallUnit;
            p.lat = in_.SWord("a point") * kSmallUnit;
            p.height = heights ? in_.SWord("a point") * kSmallUnit : 0;
        } else {
            p.lon = in_.Int("a point");
            p.lat = in_.Int("a point");
            p.height = heights ? in_.Int("a point") : 0;
        }
        return p;
    }

    // The point count is a word unless kLongCount asks for a four-byte count, which must not be
    // negative.
    std::vector<TGeoPos> Chain(std::uint16_t flags) {
        const bool small = (flags & kSmall) != 0;
        const bool heights = (flags & kHeights) != 0;
        const bool delta = (flags & kDelta) != 0;
        std::int64_t count = 0;
        if ((flags & kLongCount) != 0) {
            count = in_.Int("a point count");
            if (count < 0) {
                in_.Fail("negative point count " + std::to_string(count));
            }
        } else {
            count = in_.Word("a point count");
        }
        std::vector<TGeoPos> points;
        if (count == 0) {
            return points;
        }
        // The first point takes fullBytes and each later one at least stepBytes, so count - 1 may
        // not exceed what is left after the first point divided by stepBytes: with 40 bytes,
        // 4-byte coordinates, no heights and delta coding, (40 - 8) / 4 allows 9 points. The min
        // keeps the subtraction from wrapping when fewer than fullBytes remain; FullPoint then
        // reports the truncation.
        const std::size_t coordinate = small ? 2 : 4;
        const std::size_t fullBytes = coordinate * (heights ? 3 : 2);
        const std::size_t stepBytes = delta ? (small ? 1 : 2) * (heights ? 3 : 2) : fullBytes;
        if (static_cast<std::uint64_t>(count - 1) >
            (in_.Remaining() - std::min(in_.Remaining(), fullBytes)) / stepBytes) {
            in_.Fail("impossible point count " + std::to_string(count));
        }
        points.reserve(static_cast<std::size_t>(count));
        TPointRaw previous = FullPoint(small, heights);
        points.push_back(Checked(previous));
        for (std::int64_t i = 1; i < count; ++i) {
            TPointRaw next{};
            if (!delta) {
                next = FullPoint(small, heights);
            } else {
                const std::int64_t unit = small ? kSmallUnit : 1;
                const std::int32_t escape = small ? kSmallEscape : kWordEscape;
                const std::int32_t dLon =
                    small ? in_.SByte("a point step") : in_.SWord("a point step");
                // An escape replaces the whole step: no latitude or height step is read, only the
                // full point.
                if (dLon == escape) {
                    next = FullPoint(small, heights);
                } else {
                    const std::int32_t dLat =
                        small ? in_.SByte("a point step") : in_.SWord("a point step");
                    std::int32_t dHeight = 0;
                    if (heights) {
                        dHeight = small ? in_.SByte("a point step") : in_.SWord("a point step");
                    }
                    // Longitudes are kept wrapped, so steps never pile up past the range.
                    next.lon = points.back().lon + dLon * unit;
                    // Latitude and height build on the unwrapped previous values; Checked still
                    // rejects each latitude that leaves the range.
                    next.lat = previous.lat + dLat * unit;
                    next.height = previous.height + dHeight * unit;
                }
            }
            points.push_back(Checked(next));
            previous = next;
            // The previous point keeps the wrapped longitude, so the next step starts from the
            // position actually stored.
            previous.lon = points.back().lon;
        }
        return points;
    }

    // Reads in the order flags, title, data value, zoom range, presenter number, then either one
    // point or the chains; WriteObject writes in the same order, and the two must change together.
    void Object() {
        auto object = std::make_unique<TGeoDataObject>(nullptr);
        const std::uint16_t flags = in_.Word("object flags");
        if ((flags & kHasTitle) != 0) {
            object->SetTitle(in_.String("a title"));
        }
        if ((flags & kHasData) != 0) {
            object->SetDataValue(in_.Int("a data value"));
        }
        if ((flags & kHasZoom) != 0) {
            const std::int32_t zoomMin = in_.Int("a zoom range");
            const std::int32_t zoomMax = in_.Int("a zoom range");
            object->SetZoomRange(zoomMin, zoomMax);
        }
        object->SetPresenterID(in_.Word("a presenter number"));
        object->SetClosed((flags & kClosed) != 0);
        if ((flags & kSinglePoint) != 0) {
            object->SetStoredPoint(
                Checked(FullPoint((flags & kSmall) != 0, (flags & kHeights) != 0)));
        } else {
            // Without kManyChains the object has exactly one chain and no chain count.
            const std::size_t chains = (flags & kManyChains) != 0 ? in_.Word("a chain count") : 1;
            // Each chain needs at least kMinChainBytes, so a chain count the remaining bytes
            // cannot hold fails before any chain is read.
            if (chains > in_.Remaining() / kMinChainBytes + 1) {
                in_.Fail("impossible chain count " + std::to_string(chains));
            }
            for (std::size_t c = 0; c < chains; ++c) {
                // The first chain is coded by the object's own flags, later ones by their own flag
                // word. Only the low byte goes to Chain, so object-level bits such as kClosed and
                // kManyChains never reach it.
                const std::uint16_t chainFlags =
                    c == 0 ? flags : static_cast<std::uint16_t>(in_.Word("chain flags"));
                object->SetChainPoints(static_cast<int>(c),
                                       Chain(static_cast<std::uint16_t>(chainFlags & 0xFF)));
            }
        }
        // The layer takes ownership of the finished object.
        layer_->Adopt(std::move(object));
    }

    // Reads groups of count, class name and objects until a zero count; data that ends without
    // that mark gives a warning and keeps what was read.
    void ReadObjects(std::vector<std::string>& warnings) {
        while (true) {
            if (in_.AtEnd()) {
                warnings.push_back("Layer file " + name_ + " has no end mark after its objects.");
                return;
            }
            const std::int32_t count = in_.Int("an object count");
            if (count == 0) {
                return;
            }
            if (count < 0) {
                in_.Fail("impossible object count " + std::to_string(count));
            }
            const std::string className = in_.String("a class name");
            // Only groups of kGeoDataObjectClass can be read; any other class ends the read with
            // an error.
            if (!core::EqualsNoCase(className, kGeoDataObjectClass)) {
                in_.Fail("objects of class \"" + className + "\" cannot be read");
            }
            // Every object needs at least kMinObjectBytes, so a count beyond Remaining() / 4
            // cannot be satisfied.
            if (static_cast<std::size_t>(count) > in_.Remaining() / kMinObjectBytes) {
                // The count is whole; it is the file that stops before its objects do.
                in_.Fail("the file is cut short: it announces " + std::to_string(count) +
                         " objects, and the " + std::to_string(in_.Remaining()) +
                         " bytes left hold fewer");
            }
            for (std::int32_t i = 0; i < count; ++i) {
                Object();
            }
        }
    }

    TByteReader in_;
    std::string name_;
    std::uint16_t version_ = 0;
    std::unique_ptr<TGlobeLayer> layer_;
};

// ---- Writing --------------------------------------------------------------------------------

class TByteWriter {
public:
    // Appends values in the same little-endian order TByteReader reads them.
    void Byte(std::uint8_t v) { out_.push_back(v); }
    void SByte(std::int8_t v) { Byte(static_cast<std::uint8_t>(v)); }
    void Word(std::uint16_t v) {
        Byte(static_cast<std::uint8_t>(v & 0xFF));
        Byte(static_cast<std::uint8_t>(v >> 8));
    }
    void SWord(std::int16_t v) { Word(static_cast<std::uint16_t>(v)); }
    void Int(std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        for (int shift = 0; shift < 32; shift += 8) {
            Byte(static_cast<std::uint8_t>((u >> shift) & 0xFF));
        }
    }
    // The length goes in one byte, so a longer string throws invalid_argument; WriteLayerFile
    // turns that into its error text.
    void String(const std::string& s, const char* what) {
        if (s.size() > 255) {
            throw std::invalid_argument(std::string(what) + " longer than 255 characters: " + s);
        }
        Byte(static_cast<std::uint8_t>(s.size()));
        out_.insert(out_.end(), s.begin(), s.end());
    }
    std::vector<std::uint8_t> Take() { return std::move(out_); }

private:
    std::vector<std::uint8_t> out_;
};

// Bounding coordinates are 64-bit here but four bytes in the header, so values outside the int32
// range saturate instead of wrapping.
std::int32_t ClampToInt(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

void WriteFont(TByteWriter& out, const TGlobeFont& font) {
    out.Int(font.colour);
    out.Byte(static_cast<std::uint8_t>(font.unit));
    out.Word(font.size);
    out.Word(font.angle);
    out.Byte(font.style);
    out.String(font.name, "a font name");
}

void WritePen(TByteWriter& out, const TGlobePen& pen) {
    out.Int(pen.colour);
    out.Byte(pen.style);
    out.Int(pen.width);
    out.Byte(static_cast<std::uint8_t>(pen.widthUnit));
}

void WriteBrush(TByteWriter& out, const TGlobeBrush& brush) {
    out.Int(brush.colour);
    out.Int(brush.backColour);
    out.Byte(brush.style);
}

// Writes the layout the reader expects from version 0x0405 on: a four-byte title offset, four-byte
// pen widths with their units and a brush background colour.
void WritePresenter(TByteWriter& out, const TGlobePresenter& p) {
    out.Int(p.PresenterID);
    out.Int(p.titleOffset);
    out.String(p.Name, "a presenter name");
    out.Byte(p.titleAlignment);
    WriteFont(out, p.titleFont);
    switch (p.kind) {
    case TPresenterKind::Point:
        out.Byte(p.pointType);
        out.Byte(static_cast<std::uint8_t>(p.pointUnit));
        // A maximum size is signalled by writing the size negated, as Presenter decodes it: size 8
        // with maximum 20 writes -8 and then 20. A size of 0 could not be told apart, so it is
        // refused.
        if (p.maxPointSize != 0) {
            if (p.pointSize <= 0) {
                throw std::invalid_argument("a point size of 0 cannot carry a maximum size");
            }
            out.Int(-p.pointSize);
            out.Int(p.maxPointSize);
        } else {
            out.Int(p.pointSize);
        }
        out.Word(p.symbolIndex);
        out.String(p.imageName, "an image name");
        WritePen(out, p.pen);
        WriteBrush(out, p.brush);
        WriteFont(out, p.pointFont);
        break;
    case TPresenterKind::Poly:
    case TPresenterKind::Polygon:
        WritePen(out, p.pen);
        WriteBrush(out, p.brush);
        break;
    case TPresenterKind::Polyline:
        WritePen(out, p.pen);
        break;
    }
}

// Whole minutes in both coordinates allow small coding; heights are never written, so only
// longitude and latitude matter.
bool IsWholeMinute(const TGeoPos& p) {
    return p.lon % kSmallUnit == 0 && p.lat % kSmallUnit == 0;
}

struct TChainPlan {
    std::uint16_t flags = 0;
};

// Whether the step fits without the escape: a step of the escape value or more (in
// either direction's largest magnitude) is written as a full point.
bool StepFits(std::int64_t d, bool small) {
    return small ? (d >= -128 && d < kSmallEscape) : (d >= -32'768 && d < kWordEscape);
}

// Chooses small coding when every point is on whole minutes, delta coding when it would take fewer
// bytes than full points, and a long count above 65,535 points. Three small points with steps (1,
// 2) and (200, 0): full points take 12 bytes; delta takes 4 + 2 + (1 + 4) = 11 for the second
// step's escape, so delta wins.
TChainPlan PlanChain(std::span<const TGeoPos> points) {
    TChainPlan plan;
    const bool small = std::all_of(points.begin(), points.end(), IsWholeMinute);
    const std::int64_t unit = small ? kSmallUnit : 1;
    const std::size_t full = small ? 4 : 8;
    const std::size_t step = small ? 2 : 4;
    const std::size_t escape = small ? 1 : 2;
    std::size_t fullSize = full * points.size();
    std::size_t deltaSize = points.empty() ? 0 : full;
    for (std::size_t i = 1; i < points.size(); ++i) {
        // With small coding both points are whole minutes, so the division is exact; otherwise the
        // unit is 1.
        const std::int64_t dLon = (std::int64_t{points[i].lon} - points[i - 1].lon) / unit;
        const std::int64_t dLat = (std::int64_t{points[i].lat} - points[i - 1].lat) / unit;
        deltaSize += StepFits(dLon, small) && StepFits(dLat, small) ? step : escape + full;
    }
    if (small) {
        plan.flags |= kSmall;
    }
    // A lone point has no steps, so delta coding is never chosen for it.
    if (points.size() > 1 && deltaSize < fullSize) {
        plan.flags |= kDelta;
    }
    if (points.size() > 0xFFFF) {
        plan.flags |= kLongCount;
    }
    return plan;
}

void WriteFullPoint(TByteWriter& out, const TGeoPos& p, bool small) {
    if (small) {
        out.SWord(static_cast<std::int16_t>(p.lon / kSmallUnit));
        out.SWord(static_cast<std::int16_t>(p.lat / kSmallUnit));
    } else {
        out.Int(p.lon);
        out.Int(p.lat);
    }
}

// Must apply the same StepFits test and the same differences between stored points that PlanChain
// measured, and the reader adds each step back to the previous point.
void WriteChain(TByteWriter& out, std::span<const TGeoPos> points, std::uint16_t flags) {
    const bool small = (flags & kSmall) != 0;
    const bool delta = (flags & kDelta) != 0;
    if ((flags & kLongCount) != 0) {
        // kLongCount is set only above 0xFFFF points, so the word count is exact whenever it is
        // used.
        out.Int(static_cast<std::int32_t>(points.size()));
    } else {
        out.Word(static_cast<std::uint16_t>(points.size()));
    }
    if (points.empty()) {
        return;
    }
    WriteFullPoint(out, points[0], small);
    const std::int64_t unit = small ? kSmallUnit : 1;
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (!delta) {
            WriteFullPoint(out, points[i], small);
            continue;
        }
        const std::int64_t dLon = (std::int64_t{points[i].lon} - points[i - 1].lon) / unit;
        const std::int64_t dLat = (std::int64_t{points[i].lat} - points[i - 1].lat) / unit;
        if (StepFits(dLon, small) && StepFits(dLat, small)) {
            if (small) {
                out.SByte(static_cast<std::int8_t>(dLon));
                out.SByte(static_cast<std::int8_t>(dLat));
            } else {
                out.SWord(static_cast<std::int16_t>(dLon));
                out.SWord(static_cast<std::int16_t>(dLat));
            }
        } else {
            if (small) {
                out.SByte(static_cast<std::int8_t>(kSmallEscape));
            } else {
                out.SWord(static_cast<std::int16_t>(kWordEscape));
            }
            WriteFullPoint(out, points[i], small);
        }
    }
}

// Refuses presenter numbers and chain counts that do not fit their word fields. The flags follow
// the content: a non-empty title, a non-zero data value or any non-zero zoom limit. An object with
// no chains is written as its single stored point.
void WriteObject(TByteWriter& out, const TGeoDataObject& object) {
    if (object.PresenterID() < 0 || object.PresenterID() > 0xFFFF) {
        throw std::invalid_argument("a presenter number outside 0..65535: " +
                                    std::to_string(object.PresenterID()));
    }
    if (object.ChainCount() > 0xFFFF) {
        throw std::invalid_argument("more than 65,535 chains in one object");
    }
    std::uint16_t flags = 0;
    if (!object.Title().empty()) {
        flags |= kHasTitle;
    }
    if (object.DataValue() != 0) {
        flags |= kHasData;
    }
    if (object.ZoomMin() != 0 || object.ZoomMax() != 0) {
        flags |= kHasZoom;
    }
    if (object.Closed()) {
        flags |= kClosed;
    }
    // The first chain's plan goes into the object flags because the reader decodes the first chain
    // with those flags.
    TChainPlan first;
    if (object.ChainCount() == 0) {
        flags |= kSinglePoint;
        if (IsWholeMinute(object.StoredPoint())) {
            flags |= kSmall;
        }
    } else {
        first = PlanChain(object.Chain(0).Points());
        flags |= first.flags;
        if (object.ChainCount() > 1) {
            flags |= kManyChains;
        }
    }
    out.Word(flags);
    if ((flags & kHasTitle) != 0) {
        out.String(object.Title(), "a title");
    }
    if ((flags & kHasData) != 0) {
        out.Int(object.DataValue());
    }
    if ((flags & kHasZoom) != 0) {
        out.Int(object.ZoomMin());
        out.Int(object.ZoomMax());
    }
    out.Word(static_cast<std::uint16_t>(object.PresenterID()));
    if ((flags & kSinglePoint) != 0) {
        WriteFullPoint(out, object.StoredPoint(), (flags & kSmall) != 0);
        return;
    }
    if ((flags & kManyChains) != 0) {
        out.Word(static_cast<std::uint16_t>(object.ChainCount()));
    }
    for (int c = 0; c < object.ChainCount(); ++c) {
        const auto points = object.Chain(c).Points();
        // Later chains write their own flag word just before their points, where Object reads it.
        std::uint16_t chainFlags = first.flags;
        if (c > 0) {
            chainFlags = PlanChain(points).flags;
            out.Word(chainFlags);
        }
        WriteChain(out, points, chainFlags);
    }
}

} // namespace

// The return after the switch covers a value outside the four kinds.
std::string_view PresenterClassName(TPresenterKind kind) {
    switch (kind) {
    case TPresenterKind::Point:
        return kPointPresenterClass;
    case TPresenterKind::Poly:
        return kPolyPresenterClass;
    case TPresenterKind::Polygon:
        return kPolygonPresenterClass;
    case TPresenterKind::Polyline:
        return kPolylinePresenterClass;
    }
    return kPolygonPresenterClass;
}

TLayerFileResult ReadLayerBytes(std::span<const std::uint8_t> bytes, const std::string& name) {
    return TLayerReader(bytes, name).Read();
}

// Checks the file exists and is within kMaxLayerFileBytes before allocating, reads it whole, then
// renames the layer to the file's name without its directory, replacing the full path
// ReadLayerBytes gave it.
TLayerFileResult LoadLayerFile(const std::filesystem::path& file) {
    TLayerFileResult result;
    const std::string fileName = file.string();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        result.error = "Cannot find layer file " + fileName;
        return result;
    }
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    // A size that cannot be read is reported in the same way as one that is too large.
    if (ec || size > kMaxLayerFileBytes) {
        result.error = "Layer file " + fileName + " is too large to be a layer file.";
        return result;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    std::ifstream in(file, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()))) {
        result.error = "Cannot read layer file " + fileName;
        return result;
    }
    result = ReadLayerBytes(bytes, fileName);
    if (result.layer) {
        result.layer->SetName(file.filename().string());
    }
    return result;
}

// The first object seeds the bounding box and each later one widens it; with no objects, zeros and
// the default rectangle's corner are written.
std::vector<std::uint8_t> LayerToBytes(const TGlobeLayer& layer) {
    TByteWriter out;
    out.Word(kLayerFileVersion);
    bool any = false;
    TGeoRect box;
    std::int64_t right = 0;
    std::int64_t top = 0;
    for (const TGeoDataObject* object : layer.Objects()) {
        const TGeoRect& r = object->BoundingRect();
        if (!any) {
            box = r;
            right = r.Right();
            top = r.Top();
            any = true;
        }
        box.left = std::min(box.left, r.left);
        box.bottom = std::min(box.bottom, r.bottom);
        right = std::max(right, r.Right());
        top = std::max(top, r.Top());
    }
    out.Int(ClampToInt(box.left));
    out.Int(ClampToInt(box.bottom));
    out.Int(ClampToInt(right));
    out.Int(ClampToInt(top));

    const auto& presenters = layer.Presenters();
    // Consecutive presenters of one kind share a group, so the order survives a round trip: kinds
    // Point, Point, Polygon, Point become groups of 2, 1 and 1.
    for (std::size_t i = 0; i < presenters.size();) {
        std::size_t j = i;
        while (j < presenters.size() && presenters[j].kind == presenters[i].kind) {
            ++j;
        }
        out.Int(static_cast<std::int32_t>(j - i));
        out.String(std::string(PresenterClassName(presenters[i].kind)), "a class name");
        for (std::size_t k = i; k < j; ++k) {
            WritePresenter(out, presenters[k]);
        }
        i = j;
    }
    // The object group is written only when there are objects; the final zero is the end mark,
    // which the reader accepts right after the styles.
    if (layer.ObjectCount() > 0) {
        out.Int(layer.ObjectCount());
        out.String(std::string(kGeoDataObjectClass), "a class name");
        for (const TGeoDataObject* object : layer.Objects()) {
            WriteObject(out, *object);
        }
    }
    out.Int(0);
    return out.Take();
}

// The whole file is encoded before the file is touched, so an encoding exception leaves the file
// as it was and fills `error` instead.
bool WriteLayerFile(const TGlobeLayer& layer, const std::filesystem::path& file,
                    std::string& error) {
    std::vector<std::uint8_t> bytes;
    try {
        bytes = LayerToBytes(layer);
    } catch (const std::exception& e) {
        error = "Cannot write layer file " + file.string() + ": " + e.what();
        return false;
    }
    return core::WriteFileAtomically(
        file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
}

} // namespace tarnwake::map
