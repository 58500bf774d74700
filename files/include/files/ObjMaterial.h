// One material of an MTL library, as the MTL reader fills it and the OBJ reader keeps it.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/VectorTypes.h"

struct ObjMaterial {
    std::string name;
    Veltra::Vec3<float> Ka{0.0f, 0.0f, 0.0f};
    Veltra::Vec3<float> Kd{0.0f, 0.0f, 0.0f};
    Veltra::Vec3<float> Ks{0.0f, 0.0f, 0.0f};
    // Emitted radiance ("Ke"); black for a material that does not emit.
    Veltra::Vec3<float> Ke{0.0f, 0.0f, 0.0f};
    float opacity = 1.0f;
    bool opacityGiven = false;
    int32_t illum = 2;
    float Ns = 0.0f;
    float Ni = 1.0f;
    std::string diffuseMap;
    std::string specularMap;
    std::string roughnessMap;
    std::string bumpMap;
    std::string opacityMap;
};

// The record the OBJ reader uses for a material its library lacks: the MTL defaults with a grey Kd.
inline ObjMaterial defaultObjMaterial() {
    ObjMaterial material;
    material.Kd = {0.7f, 0.7f, 0.7f};
    return material;
}

// The roughness of a glossy material made from an MTL specular exponent.
float roughnessFromSpecularExponent(float Ns);
