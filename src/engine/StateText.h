#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwake::engine {

class TBattleState;

// The whole state of a battle as text, a line for each thing: the battle's own values, its two
// generators, the environment and the sides, every ship in play and gone, every division,
// force, objective, minefield, search area, submarine, smoke float, torpedo and report, the
// journal and the logs. Each line is the thing's kind and its fields as the thing lists them,
// name=value, so two texts that differ name the thing and the field. What a thing only
// remembers to spare work is left out. Two games in the same state give the same text.
std::string StateText(const TBattleState& world);

// The lines of a state text for one kind of thing ("ship", "division", ...), for the regression
// files, which keep a few of a line's fields at every checkpoint.
std::vector<std::string> StateLines(const TBattleState& world, std::string_view kind);

// A 64-bit digest of the state text (FNV-1a), and its 16-digit hexadecimal form.
std::uint64_t StateDigest(const TBattleState& world);
std::uint64_t TextDigest(std::string_view text);
std::string DigestHex(std::uint64_t digest);

// The fields of a state line, split at the spaces between them (not those inside quotes,
// brackets or braces): "ship", "Id=12", "Name=\"Lion\"", "Wake=[...]" ...
std::vector<std::string_view> StateFields(std::string_view line);

} // namespace tarnwake::engine
