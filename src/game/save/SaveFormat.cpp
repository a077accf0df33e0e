/*
 * Converts save data between its C++ structs and MS-NRBF bytes. Writing starts at one root, hands
 * out ids as objects are met and emits records from a queue until it is empty; reading copies
 * values out of a decoded graph, looking members up by name. The writer depends on static class
 * layouts whose member order has to match the order in which it emits values. Ids come from one
 * running counter, so changing the order of look-ups changes the bytes even for the same data.
 * Failures while binding are thrown internally and become a false return with a message at the
 * public functions.
 */
#include "game/save/SaveFormat.hpp"

#include <deque>
#include <map>
#include <new>
#include <unordered_map>

#include "game/save/NrbfWriter.hpp"

namespace pk::savefile {

using namespace nrbf;

// Builds the record shared by the three list types, which differ only in the type name and in how
// `_items` is described. The three members are in the order List() writes them: array reference,
// size, version.
static ClassLayout MakeListLayout(std::string_view listType, MemberType items) {
    ClassLayout l;
    l.name = std::string(listType);
    l.systemClass = true;
    l.memberNames = {"_items", "_size", "_version"};
    MemberType i32{BinaryType::Primitive, PrimitiveType::Int32, {}, 0};
    l.memberTypes = {std::move(items), i32, i32};
    return l;
}

// The layout is built on the first call and then lives at one fixed address. GraphWriter uses that
// address to recognise a class it has already described, so this has to keep returning a reference
// to the same object, not a fresh copy.
const ClassLayout& StringListLayout() {
    static const ClassLayout l =
        MakeListLayout(kStringListType, {BinaryType::StringArray, PrimitiveType::Int32, {}, 0});
    return l;
}
const ClassLayout& IntListLayout() {
    static const ClassLayout l =
        MakeListLayout(kIntListType, {BinaryType::PrimitiveArray, PrimitiveType::Int32, {}, 0});
    return l;
}
// The element type is a game class, not a system one, so the array type is given by name together
// with library id 2, the id the writer assigns to the game's library.
const ClassLayout& LevelListLayout() {
    static const ClassLayout l =
        MakeListLayout(kLevelListType, {BinaryType::Class, PrimitiveType::Int32, "LevelData[]", 2});
    return l;
}

// A member stored inline as a plain value, with no type name or library to go with it.
static MemberType Prim(PrimitiveType p) {
    return {BinaryType::Primitive, p, {}, 0};
}
// A member whose type is a system class, identified by name alone. The Int32 here only fills the
// slot: in MS-NRBF a primitive type accompanies just primitives and primitive arrays.
static MemberType Sys(std::string_view name) {
    return {BinaryType::SystemClass, PrimitiveType::Int32, std::string(name), 0};
}

// Names and types are parallel lists, and both must follow the order in which WriteObject emits a
// Level. The names also serve as the exact set of keys that the JSON reader accepts for a slot, so
// renaming one changes both formats.
const ClassLayout& LevelDataLayout() {
    static const ClassLayout l = [] {
        ClassLayout c;
        c.name = "LevelData";
        // The id is fixed here, yet the writer draws it from its counter. The two agree because
        // every root it is given is a game class: the root takes id 1 and the library is looked up
        // straight afterwards, taking 2.
        c.libraryId = 2;
        c.memberNames = {"unlocked", "Completion", "difficulty", "slices", "treeId"};
        c.memberTypes = {Prim(PrimitiveType::Boolean),
                         Prim(PrimitiveType::Int32),
                         Prim(PrimitiveType::Int32),
                         Sys(kStringListType),
                         {BinaryType::String, PrimitiveType::Int32, {}, 0}};
        return c;
    }();
    return l;
}

const ClassLayout& ZoneDataLayout() {
    static const ClassLayout l = [] {
        ClassLayout c;
        c.name = "ZoneData";
        c.libraryId = 2;
        c.memberNames = {"levelSlotDatas"};
        c.memberTypes = {Sys(kLevelListType)};
        return c;
    }();
    return l;
}

// Describes the 21 members of the root. A new member needs a name and a type at the same position
// here, a matching write in the Root case, a read in Binder::Save and entries in both JSON
// directions.
const ClassLayout& SaveDataLayout() {
    static const ClassLayout l = [] {
        ClassLayout c;
        c.name = "SaveData";
        c.libraryId = 2;
        c.memberNames = {"version",
                         "money",
                         "seed",
                         "stars",
                         "currentLevel",
                         "fossilesCollected",
                         "wormsCollected",
                         "waterCollected",
                         "fungusCollected",
                         "mineralCollected",
                         "allTimeMaxDepth",
                         "allTimeMaxScore",
                         "allTimeScore",
                         "trees",
                         "museumItems",
                         "upgrade",
                         "upgradeValues",
                         "buildings",
                         "buildingLevels",
                         "purchases",
                         "zoneData"};
        // The types are appended in runs that match the names above: ten Int32 from version to
        // mineralCollected, then three Single from allTimeMaxDepth to allTimeScore.
        for (int i = 0; i < 10; ++i) c.memberTypes.push_back(Prim(PrimitiveType::Int32));
        for (int i = 0; i < 3; ++i) c.memberTypes.push_back(Prim(PrimitiveType::Single));
        // One letter per list member, from trees to purchases: s for a list of strings, i for a
        // list of Int32. The fourth letter is i, for instance, because the fourth list is
        // upgradeValues.
        for (const char* m : {"s", "s", "s", "i", "s", "i", "i"})
            c.memberTypes.push_back(Sys(m[0] == 's' ? kStringListType : kIntListType));
        c.memberTypes.push_back({BinaryType::Class, PrimitiveType::Int32, "ZoneData", 2});
        return c;
    }();
    return l;
}

namespace {

// ---------------------------------------------------------------------------------------------
// Writing: the same walk as BinaryFormatter's, so the bytes are the ones it would write.
//
// BinaryFormatter writes the root, then the objects it met in the order it met them (a FIFO
// queue), each once. It draws every id from one counter that moves on each look-up of an object
// (a string, a list, an array, the library name) unless the object is the very one looked up
// last; a new object takes the counter's value, an object already known keeps its id and the
// step is lost. A string is written in place the first time and referred to afterwards; any
// other object is always a reference, its record following later from the queue.

enum class Kind {
    Root,
    Zone,
    Level,
    StringList,
    IntList,
    LevelList,
    StringArray,
    IntArray,
    LevelArray,
    String,
    Library
};

// Identity of an object in the stream. The kind is needed besides the pointer because one address
// can stand for several objects: a vector is the key of both its list and its backing array.
// Strings leave the pointer null and compare by text, which is what merges equal strings.
struct Key {
    Kind kind;
    const void* ptr;        // the object (none for the shared empty arrays)
    std::string_view text;  // strings are one object per value

    bool operator==(const Key& o) const { return kind == o.kind && ptr == o.ptr && text == o.text; }
};

// Mixes the same three fields that operator== compares, so equal keys hash alike. A field added to
// the comparison may be left out here, but one added here must also be compared.
struct KeyHash {
    std::size_t operator()(const Key& k) const {
        std::size_t h = std::hash<std::string_view>()(k.text);
        h ^= std::hash<const void*>()(k.ptr) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        return h ^ static_cast<std::size_t>(k.kind);
    }
};

// The capacity a list reaches when filled by Add from empty: 0, then 4, doubling.
std::int32_t AddCapacity(std::size_t count) {
    // Examples: 0 gives 0, 1 to 4 give 4, and 5 gives 8. The result is the length of the backing
    // array, so it decides how much padding follows the real items.
    if (count == 0) return 0;
    std::size_t cap = 4;
    while (cap < count) cap *= 2;
    return static_cast<std::int32_t>(cap);
}

// Writes one graph and is then spent, since ids, metadata and the queue are never reset. It keeps
// pointers and string views into the caller's data, which must stay alive and unchanged until
// Write returns.
class GraphWriter {
  public:
    // Header(1) names the root's id before the root has been looked up. That holds because the
    // counter starts at 0 and the root is the first look-up, so the root gets 1.
    std::vector<std::uint8_t> Write(Kind rootKind, const void* root) {
        out_.bytes.reserve(16 * 1024);
        out_.Header(1);
        Pending first{rootKind, root, Lookup({rootKind, root, {}}).first};
        WriteObject(first);
        while (!queue_.empty()) {
            // Copied before the pop, because the reference from front() would dangle once the
            // entry is removed. WriteObject may also push more entries while it runs, which is how
            // the walk reaches deeper objects.
            Pending p = queue_.front();
            queue_.pop_front();
            WriteObject(p);
        }
        out_.MessageEnd();
        // The explicit move is needed because `bytes` is part of a member, not a local variable,
        // and would otherwise be copied.
        return std::move(out_.bytes);
    }

  private:
    // An object that already has its id and has been referred to, but whose record is still to be
    // written.
    struct Pending {
        Kind kind;
        const void* ptr;
        std::int32_t id;
    };

    // Returns the object's id and whether it is new.
    std::pair<std::int32_t, bool> Lookup(const Key& key) {
        // Asking for the same object twice in a row leaves the counter alone. With the counter at
        // 11, the strings a, a, b get 12, 12, 13, while a, b, a, c get 12, 13, 12, 15: the second
        // a steps the counter to 14 and that number goes unused.
        if (hasPrevious_ && key == previous_) return {previousId_, false};
        ++counter_;
        // For a known key emplace inserts nothing and yields the existing entry, so the old id is
        // returned although the counter has moved.
        auto [it, isNew] = ids_.emplace(key, counter_);
        previous_ = key;
        previousId_ = it->second;
        hasPrevious_ = true;
        return {it->second, isNew};
    }

    // Emits the library record once, ahead of the first record that needs it. The look-up consumes
    // an id, so when this first runs affects the numbering of everything after it.
    void EnsureLibrary() {
        if (libraryWritten_) return;
        libraryId_ = Lookup({Kind::Library, nullptr, kLibraryName}).first;
        out_.Library(libraryId_, kLibraryName);
        libraryWritten_ = true;
    }

    // The full record for the first object of a layout, ClassWithId for the later ones.
    void ClassHeader(std::int32_t id, const ClassLayout& layout) {
        // The library has to be in the stream before a class record that names it. The object's
        // own id was drawn earlier, when it was referred to, so the library's id is the later of
        // the two for the root.
        if (!layout.systemClass) EnsureLibrary();
        auto it = metadata_.find(&layout);
        if (it != metadata_.end()) {
            out_.ClassWithId(id, it->second);
            return;
        }
        // Remembers which object carried the full description, since later objects of the class
        // point back to that object's id instead of repeating names and types.
        metadata_[&layout] = id;
        out_.ClassWithMembersAndTypes(id, layout);
    }

    // Unlike ObjectValue, this queues nothing: a new string's record goes directly where the value
    // belongs, and later equal strings become references to it.
    void StringValue(const std::string& s) {
        auto [id, isNew] = Lookup({Kind::String, nullptr, s});
        if (isNew)
            out_.String(id, s);
        else
            out_.Reference(id);
    }

    // A member or slot holding an object: always a reference, the record comes from the queue.
    void ObjectValue(Kind kind, const void* ptr) {
        // The queue entry is made only when the object is new, so an object referred to many times
        // still gets one record.
        auto [id, isNew] = Lookup({kind, ptr, {}});
        if (isNew) queue_.push_back({kind, ptr, id});
        out_.Reference(id);
    }

    // A missing list is a null in the stream and draws no id, whereas an empty list is a real
    // object. The reader keeps the two apart in the same way.
    template <class T>
    void ListValue(Kind kind, const std::optional<std::vector<T>>& list) {
        if (!list)
            out_.Null();
        else
            ObjectValue(kind, &*list);
    }

    // Writes the list's own record; the items follow later in the record of the backing array. The
    // same vector pointer is queued again under the array kind, so WriteObject can recover the
    // items from it.
    template <class T>
    void List(const Pending& p, const ClassLayout& layout, Kind arrayKind) {
        auto& v = *static_cast<const std::vector<T>*>(p.ptr);
        ClassHeader(p.id, layout);
        // An empty list made by `new List<T>()` holds the one shared empty array of its type.
        ObjectValue(arrayKind, v.empty() ? nullptr : p.ptr);
        // The first number is `_size` and the second `_version`. They are equal because each Add
        // raises both by one.
        out_.I32(static_cast<std::int32_t>(v.size()));
        out_.I32(static_cast<std::int32_t>(v.size()));
    }

    // Emits one record and queues the objects it refers to. Each case casts the untyped pointer
    // according to the kind, so a Pending with the wrong kind would read memory as the wrong type.
    void WriteObject(const Pending& p) {
        switch (p.kind) {
            case Kind::Root: {
                auto& d = *static_cast<const SaveData*>(p.ptr);
                ClassHeader(p.id, SaveDataLayout());
                // The order of these values is the layout's order. No names accompany the values
                // in the stream, so swapping two of them would put each into the other's member
                // without any error.
                for (std::int32_t v :
                     {d.version, d.money, d.seed, d.stars, d.currentLevel, d.fossilesCollected,
                      d.wormsCollected, d.waterCollected, d.fungusCollected, d.mineralCollected})
                    out_.I32(v);
                out_.F32(d.allTimeMaxDepth);
                out_.F32(d.allTimeMaxScore);
                out_.F32(d.allTimeScore);
                ListValue(Kind::StringList, d.trees);
                ListValue(Kind::StringList, d.museumItems);
                ListValue(Kind::StringList, d.upgrade);
                ListValue(Kind::IntList, d.upgradeValues);
                ListValue(Kind::StringList, d.buildings);
                ListValue(Kind::IntList, d.buildingLevels);
                ListValue(Kind::IntList, d.purchases);
                if (d.zoneData)
                    ObjectValue(Kind::Zone, &*d.zoneData);
                else
                    out_.Null();
                break;
            }
            case Kind::Zone: {
                auto& z = *static_cast<const ZoneData*>(p.ptr);
                ClassHeader(p.id, ZoneDataLayout());
                // The list is stored by value inside the zone, so it can be empty but never null.
                ObjectValue(Kind::LevelList, &z.levelSlotDatas);
                break;
            }
            case Kind::Level: {
                auto& l = *static_cast<const LevelData*>(p.ptr);
                ClassHeader(p.id, LevelDataLayout());
                out_.Bool(l.unlocked);
                out_.I32(l.Completion);
                out_.I32(l.difficulty);
                ObjectValue(Kind::StringList, &l.slices);
                StringValue(l.treeId);
                break;
            }
            case Kind::StringList:
                List<std::string>(p, StringListLayout(), Kind::StringArray);
                break;
            case Kind::IntList:
                List<std::int32_t>(p, IntListLayout(), Kind::IntArray);
                break;
            case Kind::LevelList:
                List<LevelData>(p, LevelListLayout(), Kind::LevelArray);
                break;
            // A null pointer means the shared empty array, written once with length 0 and nothing
            // after it.
            case Kind::StringArray: {
                auto* v = static_cast<const std::vector<std::string>*>(p.ptr);
                std::int32_t cap = v ? AddCapacity(v->size()) : 0;
                out_.ArraySingleString(p.id, cap);
                if (!v) break;
                for (auto& s : *v) StringValue(s);
                // Fills the unused capacity. Five strings give a capacity of 8, so five values are
                // followed by a run of three nulls.
                out_.NullRun(cap - static_cast<std::int32_t>(v->size()));
                break;
            }
            case Kind::IntArray: {
                auto* v = static_cast<const std::vector<std::int32_t>*>(p.ptr);
                std::int32_t cap = v ? AddCapacity(v->size()) : 0;
                out_.ArraySinglePrimitive(p.id, cap, PrimitiveType::Int32);
                if (!v) break;
                for (std::int32_t x : *v) out_.I32(x);
                // Int32 slots hold raw values and cannot be null, so spare capacity is padded with
                // zeros. Three numbers give a capacity of 4 and therefore one extra 0.
                for (std::size_t i = v->size(); i < static_cast<std::size_t>(cap); ++i) out_.I32(0);
                break;
            }
            case Kind::LevelArray: {
                auto* v = static_cast<const std::vector<LevelData>*>(p.ptr);
                std::int32_t cap = v ? AddCapacity(v->size()) : 0;
                // The array record names the library by id, so the library must already be
                // written. Here the zone's class record has seen to that, and the call changes
                // nothing.
                EnsureLibrary();
                out_.BinaryArrayOfClass(p.id, cap, "LevelData", libraryId_);
                if (!v) break;
                // The key is the element's address, so two slots with equal contents remain two
                // objects, unlike two equal strings.
                for (auto& l : *v) ObjectValue(Kind::Level, &l);
                out_.NullRun(cap - static_cast<std::int32_t>(v->size()));
                break;
            }
            case Kind::String:
            case Kind::Library:
                break;  // never queued
        }
    }

    ByteWriter out_;
    std::deque<Pending> queue_;
    // The text in these keys is a view into the caller's strings and is not owned here.
    std::unordered_map<Key, std::int32_t, KeyHash> ids_;
    // Maps a layout's address to the id of the first object written with it.
    std::map<const ClassLayout*, std::int32_t> metadata_;
    std::int32_t counter_ = 0;
    Key previous_{Kind::Root, nullptr, {}};
    std::int32_t previousId_ = 0;
    // Tells a real previous key from the placeholder that previous_ starts with.
    bool hasPrevious_ = false;
    bool libraryWritten_ = false;
    std::int32_t libraryId_ = 2;
};

// ---------------------------------------------------------------------------------------------
// Reading: the decoded graph mapped onto SaveData. Classes are matched by name, members by name
// (extra members are ignored; a missing one is an error), lists by their `_items` and `_size`.

struct BindFailure {
    // Carries a message that includes the path to the offending value, such as SaveData.trees[3].
    std::string message;
};

// Walks a decoded graph and copies it into plain structs, throwing BindFailure at the first
// mismatch. The result owns its data and does not depend on the graph afterwards. Save, Zone and
// Level can each serve as the root, and each is also given the path that its messages start from.
class Binder {
  public:
    // For an input of 1000 bytes the allowance is 64000 + 65536 = 129536 bytes.
    Binder(const Graph& g, std::size_t inputSize)
        // Shared objects (one list referred to by many members, one slot many times) could
        // expand a small hostile file into a huge state; nothing the game writes comes close to
        // this bound, which grows with the file.
        : g_(g), budget_(64 * inputSize + 64 * 1024) {}

    // Members are found by name, so their order in the file does not matter here. The seven lists
    // and the zone may be null and stay distinguishable from empty ones.
    SaveData Save(const Object& o) {
        const std::string path = "SaveData";
        ExpectClass(o, "SaveData", path);
        SaveData d;
        d.version = Int(o, "version", path);
        d.money = Int(o, "money", path);
        d.seed = Int(o, "seed", path);
        d.stars = Int(o, "stars", path);
        d.currentLevel = Int(o, "currentLevel", path);
        d.fossilesCollected = Int(o, "fossilesCollected", path);
        d.wormsCollected = Int(o, "wormsCollected", path);
        d.waterCollected = Int(o, "waterCollected", path);
        d.fungusCollected = Int(o, "fungusCollected", path);
        d.mineralCollected = Int(o, "mineralCollected", path);
        d.allTimeMaxDepth = Single(o, "allTimeMaxDepth", path);
        d.allTimeMaxScore = Single(o, "allTimeMaxScore", path);
        d.allTimeScore = Single(o, "allTimeScore", path);
        d.trees = StringList(M(o, "trees", path), path + ".trees");
        d.museumItems = StringList(M(o, "museumItems", path), path + ".museumItems");
        d.upgrade = StringList(M(o, "upgrade", path), path + ".upgrade");
        d.upgradeValues = IntList(M(o, "upgradeValues", path), path + ".upgradeValues");
        d.buildings = StringList(M(o, "buildings", path), path + ".buildings");
        d.buildingLevels = IntList(M(o, "buildingLevels", path), path + ".buildingLevels");
        d.purchases = IntList(M(o, "purchases", path), path + ".purchases");
        const Value& zone = M(o, "zoneData", path);
        if (!zone.isNull()) d.zoneData = Zone(Target(zone, path + ".zoneData"), path + ".zoneData");
        return d;
    }

    ZoneData Zone(const Object& o, const std::string& path) {
        ExpectClass(o, "ZoneData", path);
        ZoneData z;
        std::string listPath = path + ".levelSlotDatas";
        const Value& v = M(o, "levelSlotDatas", path);
        // ZoneData has no way to represent a missing list, so a null is refused instead of being
        // turned into an empty one. The same goes for a null slot below.
        if (v.isNull()) Fail(listPath + " is null");
        ForEachItem(List(v, listPath), listPath, [&](const Value& item, std::int64_t i) {
            std::string itemPath = listPath + "[" + std::to_string(i) + "]";
            if (item.isNull()) Fail(itemPath + " is null");
            // Paid before the slot is read and stored, so an oversized expansion stops before
            // memory is taken for it. The slot's strings are charged separately as they are read.
            Spend(sizeof(LevelData));
            z.levelSlotDatas.push_back(Level(Target(item, itemPath), itemPath));
        });
        return z;
    }

    LevelData Level(const Object& o, const std::string& path) {
        ExpectClass(o, "LevelData", path);
        LevelData l;
        const Value& unlocked = M(o, "unlocked", path);
        if (!unlocked.is(PrimitiveType::Boolean)) Fail(path + ".unlocked is not a Boolean");
        l.unlocked = unlocked.bits != 0;
        l.Completion = Int(o, "Completion", path);
        l.difficulty = Int(o, "difficulty", path);
        auto slices = StringList(M(o, "slices", path), path + ".slices");
        // StringList accepts null because the lists in SaveData may be absent. A slot's `slices`
        // is a plain vector, so the null is rejected here.
        if (!slices) Fail(path + ".slices is null");
        l.slices = std::move(*slices);
        l.treeId = String(M(o, "treeId", path), path + ".treeId");
        return l;
    }

  private:
    [[noreturn]] void Fail(std::string m) { throw BindFailure{std::move(m)}; }

    // Comparing before subtracting matters: the budget is unsigned and would wrap round to a huge
    // value if it went below zero.
    void Spend(std::size_t n) {
        if (n > budget_)
            Fail("the graph expands far beyond the file's size (objects shared over and over)");
        budget_ -= n;
    }

    // Compares the class name alone; the library that the class claims to come from is not looked
    // at.
    void ExpectClass(const Object& o, std::string_view name, const std::string& path) {
        if (o.kind != Object::Kind::Class) Fail(path + " is not a class object");
        if (o.layout->name != name)
            Fail(path + " is a " + o.layout->name + ", not a " + std::string(name));
    }

    // Returns a reference into the graph, so a member that is absent fails here, while one that is
    // present but null is left to the caller.
    const Value& M(const Object& o, std::string_view name, const std::string& path) {
        const Value* v = o.Member(name);
        if (!v) Fail(path + " has no member " + std::string(name));
        return *v;
    }

    static std::string Describe(const Value& v) {
        switch (v.kind) {
            case Value::Kind::Null:
                return "null";
            case Value::Kind::Primitive:
                return std::string("a ") + Name(v.primitive);
            case Value::Kind::Reference:
                return "an object";
        }
        return "?";
    }

    // Accepts exactly Int32. A value of another integer width is refused even if it would fit.
    std::int32_t Int(const Object& o, std::string_view name, const std::string& path) {
        const Value& v = M(o, name, path);
        if (!v.is(PrimitiveType::Int32))
            Fail(path + "." + std::string(name) + " is " + Describe(v) + ", not an Int32");
        return v.asInt32();
    }

    float Single(const Object& o, std::string_view name, const std::string& path) {
        const Value& v = M(o, name, path);
        if (!v.is(PrimitiveType::Single))
            Fail(path + "." + std::string(name) + " is " + Describe(v) + ", not a Single");
        return v.asSingle();
    }

    // Follows a reference to its object. Null and inline primitives are reported with what was
    // found instead.
    const Object& Target(const Value& v, const std::string& path) {
        if (v.kind != Value::Kind::Reference) Fail(path + " is " + Describe(v) + ", not an object");
        const Object* o = g_.Find(v.ref);
        if (!o) Fail(path + " refers to a missing object");  // the decoder rules this out
        return *o;
    }

    // `index` >= 0 names a list entry; the path is only spelled out on failure.
    std::string String(const Value& v, const std::string& path, std::int64_t index = -1) {
        // Charges for each use, not for each distinct string: a text of 100 bytes used by 50
        // entries costs 50 times its length plus the string objects, matching the copies made.
        Spend(sizeof(std::string));  // a null costs its slot too: runs of nulls are cheap to write
        if (v.isNull()) return {};
        auto where = [&] { return index < 0 ? path : path + "[" + std::to_string(index) + "]"; };
        if (v.kind != Value::Kind::Reference)
            Fail(where() + " is " + Describe(v) + ", not a string");
        const Object& o = *g_.Find(v.ref);
        if (o.kind != Object::Kind::String) Fail(where() + " is not a string");
        Spend(o.text.size());
        return o.text;
    }

    // A checked list: its backing array and the number of leading slots that count. It points into
    // the graph.
    struct ListView {
        const Object* items;
        std::int64_t size;
    };

    // Validates a list's shape without comparing its type name, so any class with suitable
    // `_items` and `_size` passes. What the items are is checked by the callers. `_version` is not
    // read.
    ListView List(const Value& v, const std::string& path) {
        const Object& list = Target(v, path);
        if (list.kind != Object::Kind::Class) Fail(path + " is not a list");
        const Value* items = list.Member("_items");
        const Value* size = list.Member("_size");
        if (!items || !size) Fail(path + " is not a list (it lacks _items or _size)");
        if (!size->is(PrimitiveType::Int32)) Fail(path + "._size is not an Int32");
        std::int64_t n = size->asInt32();
        if (n < 0) Fail(path + "._size is negative");
        const Object& array = Target(*items, path + "._items");
        if (array.kind != Object::Kind::Array || array.lengths.size() != 1 ||
            !array.lowerBounds.empty() ||
            (array.arrayKind == Object::ArrayKind::Binary &&
             array.binaryArrayType != BinaryArrayType::Single))
            Fail(path + "._items is not a one-dimensional array");
        // A size below the array's length is normal, as lists keep spare capacity: 5 items in an
        // array of 8 pass, while a size of 9 fails.
        if (n > array.length)
            Fail(path + "._size is " + std::to_string(n) + " but its array holds only " +
                 std::to_string(array.length));
        return {&array, n};
    }

    // Calls f(slot value, index) for the first `size` slots, a null run giving a null per slot.
    template <class F>
    void ForEachItem(const ListView& list, const std::string& path, F&& f) {
        const Object& a = *list.items;
        // Tested before looking at the size, so an array of numbers is refused in place of strings
        // or slots even when the list is empty.
        if (a.elementType.type == BinaryType::Primitive)
            Fail(path + " holds primitive values where objects belong");
        std::int64_t i = 0;
        for (const Value& v : a.elements) {
            std::int64_t n = v.isNull() ? v.nullCount : 1;
            // Both limits are needed, since a run can reach into the spare capacity. With size 3
            // and the elements "a" and a run of 7 nulls, f gets "a" at 0 and null at 1 and 2, and
            // the rest of the run is skipped.
            for (std::int64_t k = 0; k < n && i < list.size; ++k, ++i) f(v, i);
            if (i >= list.size) break;
        }
    }

    // The vector is not reserved up front, because a short run of nulls can claim a very large
    // size. Each item pays through String before it is added, so growth stops when the budget
    // does.
    SaveData::StringList StringList(const Value& v, const std::string& path) {
        if (v.isNull()) return std::nullopt;
        ListView list = List(v, path);
        std::vector<std::string> out;
        ForEachItem(list, path, [&](const Value& item, std::int64_t i) {
            out.push_back(String(item, path, i));
        });
        return out;
    }

    SaveData::IntList IntList(const Value& v, const std::string& path) {
        if (v.isNull()) return std::nullopt;
        ListView list = List(v, path);
        const Object& a = *list.items;
        if (a.elementType.type != BinaryType::Primitive ||
            a.elementType.primitive != PrimitiveType::Int32)
            Fail(path + " is not a list of Int32");
        // The whole cost is known beforehand, so it is paid before reserve asks for the memory. A
        // list of 100 numbers costs 400 bytes.
        Spend(static_cast<std::size_t>(list.size) * sizeof(std::int32_t));
        std::vector<std::int32_t> out;
        out.reserve(static_cast<std::size_t>(list.size));
        for (std::int64_t i = 0; i < list.size; ++i) out.push_back(a.PrimitiveAt(i).asInt32());
        return out;
    }

    const Graph& g_;
    std::size_t budget_;
};

// Shared path of the three readers: decode, then let `bind` choose which class the root must be.
// `out` is assigned only after binding has succeeded, so a failure leaves the caller's value as it
// was.
template <class T, class F>
bool ReadRooted(std::span<const std::uint8_t> bytes, T& out, std::string& error, F bind) {
    Graph g;
    if (!Decode(bytes, g, error)) return false;
    try {
        Binder b(g, bytes.size());
        out = bind(b, *g.root());
        return true;
    } catch (const BindFailure& f) {
        error = f.message;
    } catch (const std::bad_alloc&) {
        error = "out of memory while reading the save";
    }
    return false;
}

}  // namespace

// A fresh writer for each call makes ids start from 1 again, so the same data gives the same
// bytes.
std::vector<std::uint8_t> WriteSaveData(const SaveData& data) {
    return GraphWriter().Write(Kind::Root, &data);
}
std::vector<std::uint8_t> WriteZoneData(const ZoneData& zone) {
    return GraphWriter().Write(Kind::Zone, &zone);
}
std::vector<std::uint8_t> WriteLevelData(const LevelData& level) {
    return GraphWriter().Write(Kind::Level, &level);
}

// Performs the binding step alone for callers that already hold the graph. `inputSize` affects
// nothing but the budget; 0 still leaves the fixed 64 KiB.
bool BindSaveData(const Graph& graph, std::size_t inputSize, SaveData& out, std::string& error) {
    try {
        Binder b(graph, inputSize);
        out = b.Save(*graph.root());
        return true;
    } catch (const BindFailure& f) {
        error = f.message;
    } catch (const std::bad_alloc&) {
        error = "out of memory while reading the save";
    }
    return false;
}

bool ReadSaveData(std::span<const std::uint8_t> bytes, SaveData& out, std::string& error) {
    return ReadRooted(bytes, out, error,
                      [](Binder& b, const Object& root) { return b.Save(root); });
}
// The second argument to Zone is the path that messages begin with, not the class name being
// checked.
bool ReadZoneData(std::span<const std::uint8_t> bytes, ZoneData& out, std::string& error) {
    return ReadRooted(bytes, out, error,
                      [](Binder& b, const Object& root) { return b.Zone(root, "ZoneData"); });
}
bool ReadLevelData(std::span<const std::uint8_t> bytes, LevelData& out, std::string& error) {
    return ReadRooted(bytes, out, error,
                      [](Binder& b, const Object& root) { return b.Level(root, "LevelData"); });
}

}  // namespace pk::savefile
