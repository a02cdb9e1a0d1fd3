#pragma once

namespace tarnwake::core {

// Every thing of the battle lists its fields once, in a member of its own:
//
//     template <typename Self, typename V> static void Fields(Self& self, V& v) {
//         v("CurrentSpeed", self.CurrentSpeed);
//         ...
//         v.Memo("SpherePosition", self.sphere_);
//     }
//
// (`Self` is the type itself or its const form, so that one list serves readers and writers.)
// Whatever must see all of a thing walks that list: the state text, and with it the digest of a
// game and the regression files, the saved game, and the test that finds a field nobody listed.
// A visitor is called as v(name, field) for each field of the battle, and v.Memo(name, field)
// for what a thing only remembers to spare work (a cache whose loss changes nothing), which the
// state text leaves out. A field that refers to another thing of the battle (by its id, or a
// list of ids) is listed as v.Ref(name, field), or as v.Recall(name, field) when it is only
// compared and never followed; when that thing leaves the game, every such field that names it
// is cleared by one walk over the lists (core/References.h), and a thing that leaves drops its
// own references and keeps what it recalls. A field whose value is a thing with a list of its own
// is walked through that list. The battle's state also lists, with v.Part(kind, field), the things
// and records written as lines of their own (its ships, its sides, its journal), and with
// v.Outside(name, field) what it uses but does not hold as part of the battle: the services,
// the tables and designs loaded from the game folder, the player's preferences. A thing built
// on a design record lists that record as Outside: the design file gives it.
//
// Names are the fields' own, so that a difference between two games names the field.

// A visitor that only walks: the base of visitors that care for some kinds of field only.
struct TFieldWalker {
    template <typename T> void Memo(const char*, T&) {}
    template <typename T> void Part(const char*, T&) {}
    template <typename T> void Outside(const char*, T&) {}
};

} // namespace tarnwake::core
