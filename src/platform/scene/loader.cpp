// Scene and template files: a tree of objects with their components and field values.
// A file is read in two passes (objects and components first, then fields, so that
// references may point anywhere in the file) into stored objects that never wake. Any
// error frees everything built so far: a bad file leaves nothing behind.
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "base/log.h"
#include "scene/fields.h"
#include "scene/world.h"

namespace engine {
namespace {

// How deep brackets may nest in a scene file: room for the deepest tree of objects (each
// level takes two: its description and its children) with their field values, and a bound
// for everything that walks a value recursively, copies of a value among them.
constexpr int kMaxJsonDepth = 1024;

// Whether brackets outside strings nest deeper than `limit`; a linear scan before parsing.
bool NestsDeeperThan(std::string_view text, int limit) {
    // Counts both kinds of bracket together and does not check that they match; malformed text is
    // left for the parser, which runs next. With a limit of 2, "[{[" returns true at the third
    // bracket, without reading the rest.
    int depth = 0;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (inString) {
            // In "a\"[" the backslash marks the next quote as escaped, so the string stays open
            // and the bracket after it is not counted. An escaped backslash clears the flag in the
            // same way.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

}  // namespace

// Builds one file's objects by writing the private members of GameObject and Node directly. The
// lists it gathers are not emptied afterwards and end up holding stale pointers, so make a new
// loader for each Load.
class SceneLoader {
public:
    /// Levels of objects in one tree, the top one counted: deep enough for any scene, and
    /// a bound on the recursion of loading and cloning a tree.
    static constexpr int kMaxDepth = 256;

    SceneLoader(World& world, std::string file) : _world(world), _file(std::move(file)) {}

    // Pass an empty `roots`: a failure during building or field reading clears the whole vector.
    // `error` is written on failure and left alone on success.
    bool Load(std::string_view text, std::vector<GameObject*>& roots, std::string& error) {
        if (NestsDeeperThan(text, kMaxJsonDepth))
            return Fail(error, "brackets nest deeper than " + std::to_string(kMaxJsonDepth) +
                                   " levels; nothing in a scene nests that deep");
        // Must stay alive and unchanged until ReadFields is done, because `_pending` keeps
        // pointers to values inside it.
        nlohmann::json doc;
        try {
            doc = nlohmann::json::parse(text);
        } catch (const nlohmann::json::exception& e) {
            // What nlohmann says, without its "[json.exception.parse_error.101] " prefix.
            std::string what = e.what();
            if (const std::size_t end = what.find("] "); end != std::string::npos)
                what.erase(0, end + 2);
            return Fail(error, "not valid JSON: " + what);
        }
        // The order of these tests counts: operator[] on a non-const document throws if it is not
        // an object, and would insert a null for a missing key.
        if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
            return Fail(error, "expected an object with an \"objects\" array at the top");
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key() != "objects" && it.key() != "format")
                return Fail(error, "unknown top-level key '" + it.key() + "'");
        // Only format 1 exists; a file written for a later one must not be half understood.
        if (doc.contains("format") && doc["format"] != 1)
            return Fail(error, "'format' expected 1, found " + DescribeJson(doc["format"]));
        bool ok = true;
        for (const auto& o : doc["objects"]) {
            GameObject* root = BuildObject(o, nullptr, 1, error);
            if (!root) {
                ok = false;
                break;
            }
            roots.push_back(root);
        }
        // Fields wait until the whole file is built, since a reference may name an object that
        // comes later. After a failed build they are skipped, which also keeps the first error
        // message.
        ok = ok && ReadFields(error);
        if (!ok) {
            // Roots first: freeing a root frees its subtree, so `_built` then dangles.
            std::vector<GameObject*> builtRoots;
            // Works from `_built` and not `roots`, because a top object that failed halfway was
            // never added to `roots` but still has to be freed.
            for (GameObject* o : _built)
                if (!o->GetNode().Parent()) builtRoots.push_back(o);
            for (GameObject* r : builtRoots) _world.FreeObject(r);
            roots.clear();
            return false;
        }
        // ActiveUnderActiveParent() is false while either flag is set, so raising `_asset` before
        // dropping `_building` leaves no moment at which the object counts as active.
        for (GameObject* o : _built) {
            o->_asset = true;
            o->_building = false;
        }
        // BuildObject links nodes by hand instead of through Node::SetParent, so the change of
        // structure is announced here, once for the whole file.
        _world.BumpStructure();
        return true;
    }

private:
    // Both pointers are borrowed: the component belongs to the tree being built, and the fields
    // lie in the document local to Load.
    struct PendingFields {
        Component* component;
        const nlohmann::json* fields;
    };

    // Gives messages such as "a.json: object 'Root/Arm': unknown key 'x'". The result is false
    // every time, so a caller can report and return in one statement; those that return a pointer
    // add ", nullptr" to turn it into null.
    bool Fail(std::string& error, const std::string& what, const std::string& where = {}) {
        error = _file + ": " + (where.empty() ? "" : where + ": ") + what;
        return false;
    }

    // Where strings are made only for an error: building one per object would make a deep
    // tree cost the square of its depth.
    static std::string ObjectWhere(const GameObject& o) { return "object '" + o.Path() + "'"; }
    static std::string ComponentWhere(const Component& c) {
        return ObjectWhere(c.GetGameObject()) + ", component '" + c.TypeName() + "'";
    }

    // Builds one object, then its components, then its children by recursion. On null, `error` is
    // set and the unfinished object stays in `_built`; cleaning up is left to Load, so no early
    // return here frees anything.
    GameObject* BuildObject(const nlohmann::json& j, GameObject* parent, int depth,
                            std::string& error) {
        if (!j.is_object()) {
            Fail(error, "expected an object description, found " + DescribeJson(j),
                 parent ? ObjectWhere(*parent) + ", children" : "objects");
            return nullptr;
        }
        // Top objects have depth 1, so `parent` cannot be null here. An object at level n opens
        // the file's bracket number 2n + 1: level 257 gives 515, well under kMaxJsonDepth, so a
        // tree slightly too deep gets this message and not the one about brackets.
        if (depth > kMaxDepth) {
            // Named by the top object: the deep one's path would fill the screen.
            const GameObject* top = parent;
            while (top->GetNode().Parent()) top = &top->GetNode().Parent()->Owner();
            Fail(error,
                 "children nest deeper than " + std::to_string(kMaxDepth) +
                     " levels; a scene keeps its trees shallower",
                 ObjectWhere(*top));
            return nullptr;
        }
        // The name is read ahead of the other keys because the object is created with it. A bad
        // name has no object to point at yet, so its message shows "?" below the parent's path.
        std::string name = "GameObject";
        if (j.contains("name")) {
            if (!j["name"].is_string()) {
                Fail(error, "'name' expected a string, found " + DescribeJson(j["name"]),
                     "object '" + (parent ? parent->Path() + "/" : "") + "?'");
                return nullptr;
            }
            name = j["name"].get<std::string>();
        }
        // Recorded before anything else can fail, so that Load finds the object when it cleans up.
        GameObject* o = _world.NewObject(name, true);
        _built.push_back(o);
        // Linked before the remaining keys are read: error messages then show the full path, and
        // Load can tell this object from a root. Children keep their order in the file.
        if (parent) {
            o->_node._parent = &parent->_node;
            parent->_node._children.push_back(&o->_node);
        }
        FieldReadContext ctx;
        // nlohmann::json keeps keys sorted by default, so of two bad keys the one reported is the
        // first by name, not the first in the file.
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            const nlohmann::json& v = it.value();
            bool ok = true;
            if (key == "name" || key == "components" || key == "children") continue;
            if (key == "id") {
                // Ids are optional and need to be unique within this file. If two objects both say
                // 7, emplace leaves the first in place and returns false for the second, which
                // fails the load.
                if (!v.is_number_integer())
                    ok = ctx.Fail("an integer id", v);
                else if (!_ids.emplace(v.get<std::int64_t>(), o).second)
                    return Fail(error, "id " + v.dump() + " is used twice in this file",
                                ObjectWhere(*o)),
                           nullptr;
            } else if (key == "tag") {
                ok = FieldCodec<std::string>::Read(v, o->_tag, ctx);
            } else if (key == "layer") {
                ok = FieldCodec<int>::Read(v, o->_layer, ctx);
                // The value was written past SetLayer, so its range has to be checked here: 31
                // passes, 32 and -1 fail. The bad value already stored does no harm, as the object
                // is freed with the failed load.
                if (ok && (o->_layer < 0 || o->_layer > 31)) ok = ctx.Fail("a layer in 0..31", v);
            } else if (key == "active") {
                ok = FieldCodec<bool>::Read(v, o->_activeSelf, ctx);
            } else if (key == "position") {
                ok = FieldCodec<glm::vec3>::Read(v, o->_node._localPosition, ctx);
            } else if (key == "rotation") {
                ok = FieldCodec<glm::quat>::Read(v, o->_node._localRotation, ctx);
            } else if (key == "scale") {
                ok = FieldCodec<glm::vec3>::Read(v, o->_node._localScale, ctx);
            } else {
                return Fail(error, "unknown key '" + key + "'", ObjectWhere(*o)), nullptr;
            }
            if (!ok) return Fail(error, "'" + key + "': " + ctx.error, ObjectWhere(*o)), nullptr;
        }
        // The parent link and the pose were written without the setters, so this one call marks
        // them as changed for the cached matrix in LocalToWorld().
        o->_node.Touch();
        if (j.contains("components")) {
            const auto& comps = j["components"];
            if (!comps.is_array())
                return Fail(error, "'components' expected an array, found " + DescribeJson(comps),
                            ObjectWhere(*o)),
                       nullptr;
            for (const auto& c : comps)
                if (!BuildComponent(*o, c, error)) return nullptr;
        }
        if (j.contains("children")) {
            const auto& children = j["children"];
            if (!children.is_array())
                return Fail(error, "'children' expected an array, found " + DescribeJson(children),
                            ObjectWhere(*o)),
                       nullptr;
            for (const auto& c : children)
                if (!BuildObject(c, o, depth + 1, error)) return nullptr;
        }
        return o;
    }

    bool BuildComponent(GameObject& o, const nlohmann::json& j, std::string& error) {
        if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
            return Fail(error,
                        "expected a component with a \"type\" name, found " + DescribeJson(j),
                        ObjectWhere(o));
        const std::string typeName = j["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::Find(typeName);
        auto cwhere = [&] { return ObjectWhere(o) + ", component '" + typeName + "'"; };
        if (!type) return Fail(error, "no component type of that name is known", cwhere());
        // A type can be registered without a create function; naming one in a file is an error,
        // caught before NewComponent is called.
        if (!type->create)
            return Fail(error, "this component type cannot be created on its own", cwhere());
        Component* c = _world.NewComponent(o, *type);
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "type") continue;
            if (it.key() == "enabled") {
                if (!it.value().is_boolean())
                    return Fail(error,
                                "'enabled' expected a boolean, found " + DescribeJson(it.value()),
                                cwhere());
                c->_enabled = it.value().get<bool>();
            } else if (it.key() == "fields") {
                // Keeps the address of the value, not a copy. A component without "fields" gets no
                // entry and stays as it was created.
                _pending.push_back({c, &it.value()});
            } else {
                return Fail(error, "unknown key '" + it.key() + "'", cwhere());
            }
        }
        return true;
    }

    bool ReadFields(std::string& error) {
        FieldReadContext ctx;
        ctx.loader = this;
        // Captures nothing and gets the loader back through `self`. An id that no object in this
        // file carries resolves to null.
        ctx.resolve = [](void* self, std::int64_t id) -> GameObject* {
            auto& ids = static_cast<SceneLoader*>(self)->_ids;
            auto it = ids.find(id);
            return it == ids.end() ? nullptr : it->second;
        };
        for (const PendingFields& p : _pending) {
            if (!p.component->Type().fields->Read(*p.component, *p.fields, ctx))
                return Fail(error, ctx.error, ComponentWhere(*p.component));
        }
        return true;
    }

    World& _world;
    std::string _file;
    // In order of creation, a parent before its children.
    std::vector<GameObject*> _built;
    std::unordered_map<std::int64_t, GameObject*> _ids;
    std::vector<PendingFields> _pending;
};

// Cached under the path exactly as given, so a second call returns the same template without
// touching the disk. Failures are not cached: the next call tries the file again.
const Template* World::LoadTemplate(std::string_view path) {
    auto it = _templates.find(std::string(path));
    if (it != _templates.end()) return it->second.get();
    const std::string file = Resources::FileOf(path);
    if (file.empty()) {
        Log::Error("Resources: '" + std::string(path) + "' is not a valid resource path");
        return nullptr;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Error("Resources: no resource '" + std::string(path) + "' (" + file + ")");
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto t = std::make_unique<Template>();
    t->_path = std::string(path);
    SceneLoader loader(*this, file);
    if (!loader.Load(text.str(), t->_roots, error)) {
        Log::Error("Resources: " + error);
        return nullptr;
    }
    // Taken before the move, which leaves `t` null.
    Template* result = t.get();
    _templates.emplace(std::string(path), std::move(t));
    return result;
}

// Does not look in or add to the cache: the same path loaded twice gives two templates, and
// LoadTemplate finds neither. `error` may be null and is written only on failure.
const Template* World::LoadTemplateFromText(std::string_view path, std::string_view text,
                                            std::string* error) {
    std::string message;
    auto t = std::make_unique<Template>();
    t->_path = std::string(path);
    SceneLoader loader(*this, std::string(path));
    if (!loader.Load(text, t->_roots, message)) {
        Log::Error("Resources: " + message);
        if (error) *error = message;
        return nullptr;
    }
    // The vector holds unique_ptrs, so templates returned earlier keep their address when it
    // grows.
    _uncachedTemplates.push_back(std::move(t));
    return _uncachedTemplates.back().get();
}

}  // namespace engine
