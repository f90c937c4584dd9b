/*
 * Converts field values that need more than a one-line codec to and from JSON, and words the
 * errors when a value does not fit. A reader returns false with ctx.error set through Fail, and
 * the list and table codecs that called it put the index or field name in front. Object references
 * are written as file ids while a ReferenceIds scope is open and as readable paths otherwise, so
 * the same codecs serve scene files and printing. DescribeObject applies them to a whole object
 * tree.
 */
#include "scene/fields.h"

#include "base/log.h"
#include "scene/world.h"

namespace engine {

namespace {
constexpr std::size_t kExcerptChars = 40;

// Appends a compact excerpt of `v`, and stops going further once `out` holds `limit`
// characters: every level of nesting adds at least one, so a value nested 100000 deep
// costs `limit` levels of this function, not 100000.
void AppendExcerpt(const nlohmann::json& v, std::string& out, std::size_t limit) {
    using value_t = nlohmann::json::value_t;
    // By default dump throws on invalid UTF-8, which the byte-wise cuts below can produce;
    // replacing keeps an error message from throwing while it is built.
    const auto replace = nlohmann::json::error_handler_t::replace;
    if (out.size() >= limit) return;
    switch (v.type()) {
        case value_t::array: {
            out += '[';
            bool first = true;
            for (const auto& item : v) {
                // The recursive call returns at once when the limit is reached, but without this
                // check a huge array would still add a comma for each remaining item.
                if (out.size() >= limit) break;
                if (!first) out += ',';
                first = false;
                AppendExcerpt(item, out, limit);
            }
            out += ']';
            return;
        }
        case value_t::object: {
            out += '{';
            bool first = true;
            for (auto it = v.begin(); it != v.end(); ++it) {
                if (out.size() >= limit) break;
                if (!first) out += ',';
                first = false;
                out += nlohmann::json(it.key().substr(0, limit)).dump(-1, ' ', false, replace);
                out += ':';
                AppendExcerpt(it.value(), out, limit);
            }
            out += '}';
            return;
        }
        case value_t::string:
            // Only the start of a long text; a cut through a character is replaced.
            out += nlohmann::json(v.get_ref<const std::string&>().substr(0, limit))
                       .dump(-1, ' ', false, replace);
            return;
        default:
            out += v.dump();
    }
}
}  // namespace

std::string DescribeJson(const nlohmann::json& v) {
    std::string text;
    // One character past the maximum shows whether anything was cut: a 40-character text is kept
    // whole, while 41 or more become the first 37 plus three dots.
    AppendExcerpt(v, text, kExcerptChars + 1);
    if (text.size() > kExcerptChars) text = text.substr(0, kExcerptChars - 3) + "...";
    switch (v.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::boolean: return "boolean " + text;
        case nlohmann::json::value_t::string: return "string " + text;
        case nlohmann::json::value_t::array: return "array " + text;
        case nlohmann::json::value_t::object: return "object " + text;
        default: return "number " + text;
    }
}

std::string EnumChoices(std::span<const char* const> names) {
    std::string text = "one of ";
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i ? ", " : "") + std::to_string(i) + " (" + names[i] + ")";
    return text;
}

// The false result lets a reader fail in one return statement. A later call replaces the earlier
// message, so an outer reader can state a wider expectation.
bool FieldReadContext::Fail(std::string expected, const nlohmann::json& found) {
    error = "expected " + expected + ", found " + DescribeJson(found);
    return false;
}

bool ReadFloats(const nlohmann::json& j, float* out, int count, FieldReadContext& ctx) {
    const std::string expected = "an array of " + std::to_string(count) + " numbers";
    if (!j.is_array() || static_cast<int>(j.size()) != count) return ctx.Fail(expected, j);
    for (int i = 0; i < count; ++i) {
        if (!j[i].is_number()) return ctx.Fail(expected, j);
        // Stored as it goes: when item 2 is bad, items 0 and 1 of out have already changed.
        out[i] = j[i].get<float>();
    }
    return true;
}

bool FieldCodec<glm::quat>::Read(const nlohmann::json& j, glm::quat& v, FieldReadContext& ctx) {
    float f[4];
    if (j.is_array() && j.size() == 4) {
        if (!ReadFloats(j, f, 4, ctx)) return false;
        // The constructor takes w first, the file has it last: [0, 0, 0, 1] becomes (1, 0, 0, 0),
        // no rotation.
        const glm::quat q(f[3], f[0], f[1], f[2]);
        if (glm::length(q) < 1e-6f) return ctx.Fail("a rotation of non-zero length", j);
        v = glm::normalize(q);
        return true;
    }
    if (!ReadFloats(j, f, 3, ctx)) {
        // Replaces the message of ReadFloats, which would mention only the three-number form.
        return ctx.Fail("Euler angles [x, y, z] in degrees or a quaternion [x, y, z, w]", j);
    }
    v = EulerToQuat({f[0], f[1], f[2]});
    return true;
}

void FieldCodec<glm::quat>::Write(const glm::quat& v, nlohmann::json& j) {
    const glm::vec3 e = QuatToEuler(v);
    j = {e.x, e.y, e.z};
}

bool ReadReference(const nlohmann::json& j, FieldReadContext& ctx, GameObject*& object, int& index) {
    object = nullptr;
    index = 0;
    if (j.is_null()) return true;
    const char* expected = "a reference {\"ref\": id} or null";
    if (!j.is_object() || !j.contains("ref") || !j["ref"].is_number_integer())
        return ctx.Fail(expected, j);
    // Unknown keys are refused, so a misspelt "index" is reported instead of silently selecting
    // component 0.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "ref" && it.key() != "index") return ctx.Fail(expected, j);
    if (j.contains("index")) {
        if (!j["index"].is_number_integer()) return ctx.Fail("an integer component index", j["index"]);
        // The upper and lower bounds are left to the Handle codec, which knows how many components
        // of the type the object carries.
        index = j["index"].get<int>();
    }
    object = ctx.ResolveLocal(j["ref"].get<std::int64_t>());
    if (!object) return ctx.Fail("the id of an object in this file", j);
    return true;
}

namespace {
ReferenceIds* g_referenceIds = nullptr;
}

ReferenceIds::ReferenceIds(std::function<std::int64_t(const GameObject&)> idOf)
    : _idOf(std::move(idOf)), _previous(g_referenceIds) {
    // Scopes nest: the newest one is in force and its destructor brings back the one before, so
    // they must end in reverse order of opening.
    g_referenceIds = this;
}

ReferenceIds::~ReferenceIds() { g_referenceIds = _previous; }

void WriteReference(ObjectId id, int componentIndex, nlohmann::json& j) {
    // An id that no longer resolves is written as null, which ReadReference accepts as no object.
    Object* o = detail::Resolve(id);
    if (!o) {
        j = nullptr;
        return;
    }
    if (ReferenceIds* ids = g_referenceIds) {
        auto* c = dynamic_cast<Component*>(o);
        const GameObject& owner = c ? c->GetGameObject() : static_cast<const GameObject&>(*o);
        const std::int64_t local = ids->_idOf(owner);
        // A target outside the written set has no file id, so the field becomes null and the
        // owner's path is kept for Outside().
        if (local < 0) {
            ids->_outside.push_back(owner.Path());
            j = nullptr;
        } else if (c) {
            j = {{"ref", local}, {"index", componentIndex}};
        } else {
            j = {{"ref", local}};
        }
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(o)) {
        j = {{"object", go->Path()}};
    } else if (auto* c = dynamic_cast<Component*>(o)) {
        j = {{"object", c->GetGameObject().Path()}, {"component", c->TypeName()}};
    }
}

bool FieldCodec<TemplateRef>::Read(const nlohmann::json& j, TemplateRef& v, FieldReadContext& ctx) {
    const nlohmann::json* path = &j;
    if (j.is_null()) {
        v.path.clear();
        return true;
    }
    if (j.is_object() && j.size() == 1 && j.contains("template")) path = &j["template"];
    if (!path->is_string()) return ctx.Fail("a template path {\"template\": path}", j);
    const std::string p = path->get<std::string>();
    // An empty path skips the lookup and means no template, as null does.
    if (!p.empty() && !Resources::Exists(p)) return ctx.Fail("the path of an existing template", j);
    v.path = p;
    return true;
}

void FieldCodec<TemplateRef>::Write(const TemplateRef& v, nlohmann::json& j) {
    j = v.path.empty() ? nlohmann::json(nullptr) : nlohmann::json{{"template", v.path}};
}

namespace {
nlohmann::json Describe(const GameObject& o) {
    nlohmann::json j;
    j["name"] = o.Name();
    j["tag"] = o.Tag();
    j["layer"] = o.Layer();
    j["active"] = o.ActiveSelf();
    FieldCodec<glm::vec3>::Write(o.GetNode().LocalPosition(), j["position"]);
    FieldCodec<glm::quat>::Write(o.GetNode().LocalRotation(), j["rotation"]);
    FieldCodec<glm::vec3>::Write(o.GetNode().LocalScale(), j["scale"]);
    j["components"] = nlohmann::json::array();
    for (const auto& c : o.Components()) {
        // Destroyed components and, below, destroyed children can still be listed until they are
        // freed, so both are left out.
        if (!c->IsAlive()) continue;
        nlohmann::json cj;
        cj["type"] = c->TypeName();
        cj["enabled"] = c->Enabled();
        c->Type().fields->Write(*c, cj["fields"]);
        j["components"].push_back(std::move(cj));
    }
    j["children"] = nlohmann::json::array();
    for (const Node* child : o.GetNode().Children())
        if (child->Owner().IsAlive()) j["children"].push_back(Describe(child->Owner()));
    return j;
}
}  // namespace

std::string DescribeObject(const GameObject& object) { return Describe(object).dump(2); }

}  // namespace engine
