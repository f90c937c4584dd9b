/*
 * Lists the stored values of the sun, the environment and the contact shadow for the type
 * registry, pairing a name with a pointer to each member. A member added to one of these types
 * stays out of its table until it gets a line here.
 */
#include "render/lighting.h"

#include "scene/fields.h"

namespace engine {
void EnvironmentSettings::Describe(FieldTable<EnvironmentSettings>& t) {
    t.Field("skyTop", &EnvironmentSettings::skyTop);
    t.Field("skyHorizon", &EnvironmentSettings::skyHorizon);
    t.Field("skyAmbient", &EnvironmentSettings::skyAmbient);
    t.Field("groundAmbient", &EnvironmentSettings::groundAmbient);
    t.Field("fogStart", &EnvironmentSettings::fogStart);
    t.Field("fogEnd", &EnvironmentSettings::fogEnd);
}

// The table is filled by a lambda inside the class's own static method, which lets it name private
// members.
const TypeInfo& DirectionalLight::StaticType() {
    return DefineType<DirectionalLight>("DirectionalLight", [](FieldTable<DirectionalLight>& t) {
        t.Field("_color", &DirectionalLight::_color);
        t.Field("_intensity", &DirectionalLight::_intensity);
        t.Field("_shadowStrength", &DirectionalLight::_shadowStrength);
        t.Field("_shadowSoftness", &DirectionalLight::_shadowSoftness);
    });
}

const TypeInfo& Environment::StaticType() {
    return DefineType<Environment>("Environment", [](FieldTable<Environment>& t) {
        // The settings go in as one nested value; their own fields are listed by
        // EnvironmentSettings::Describe.
        t.Field("_settings", &Environment::_settings);
    });
}

const TypeInfo& ContactShadow::StaticType() {
    return DefineType<ContactShadow>("ContactShadow", [](FieldTable<ContactShadow>& t) {
        t.Field("_radius", &ContactShadow::_radius);
        t.Field("_strength", &ContactShadow::_strength);
        t.Field("_groundHeight", &ContactShadow::_groundHeight);
        t.Field("_fadeHeight", &ContactShadow::_fadeHeight);
    });
}

}  // namespace engine
