#pragma once
// The GLSL bodies of the renderer's programs (without the version line; see GlProgram). Some come
// in variants chosen by defines put in front of the body (see each program's comment).
namespace engine::render::shaders {

// Vertex inputs shared by the lit and shadow programs.
enum Attribute : unsigned {
    kPosition = 0, kNormal = 1, kUv = 2, kColor = 3,
    kModel0 = 4,              // four columns of the model matrix, per instance: 4..7
    kInstanceColor = 8,       // per instance
    kInstanceMaterial = 9,    // per instance: glossiness (the rest is not read)
    kParticle = 0,            // particle program: position xyz, size
    kParticleColor = 1,
};

extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;      // draws the baked sky behind the scene
extern const char* const kSunVertex;        // the sun or moon disc over the sky
extern const char* const kSunFragment;
extern const char* const kSkyBakeFragment;  // paints one face of the sky cube map
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;

}  // namespace engine::render::shaders
