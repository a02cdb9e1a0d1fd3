/*
 * Maps ship types to the kinds a contact report counts, and builds the report's text, title and
 * list line from its composition, course and clock.
 */
#include "engine/entities/Report.h"

namespace tarnwake::engine {

using designs::TShipType;

std::optional<int> ReportedKindOf(TShipType type) {
    switch (type) {
    case TShipType::BB:
        return rkBB;
    case TShipType::BC:
        return rkBC;
    case TShipType::B:
        return rkB;
    case TShipType::CA:
        return rkCA;
    case TShipType::CL:
        return rkCL;
    case TShipType::DD:
    case TShipType::MS:
        return rkDD;
    case TShipType::AMC:
    case TShipType::TR:
    case TShipType::AV:
        return rkTR;
    // A land target has no reported kind, so the caller gets nullopt.
    case TShipType::LT:
        break;
    }
    return std::nullopt;
}

std::string TReport::Text() const {
    static constexpr std::array<const char*, kReportedKinds> kSuffixes = {" BB", " BC", " B", " CA",
                                                                          " CL", " DD", " TR"};
    std::string text;
    // Kinds are written in enum order, each with a leading space. Two BC, one CL and course 135
    // give " 2 BC 1 CL Course 135". No counts and course 0 give an empty string, so Title is then
    // only a space and the time.
    for (int kind = 0; kind < kReportedKinds; ++kind) {
        const int count = Composition[static_cast<std::size_t>(kind)];
        if (count > 0) {
            text += " " + std::to_string(count) + kSuffixes[static_cast<std::size_t>(kind)];
        }
    }
    if (Course != 0) {
        text += " Course " + std::to_string(Course);
    }
    return text;
}

std::string TReport::Title() const {
    return Text() + " " + core::FormatTime(Clock);
}

std::string TReport::ListText() const {
    return core::FormatTime(Clock) + " " + ReporterName + " - " + Text();
}

} // namespace tarnwake::engine
