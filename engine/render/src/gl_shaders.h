#pragma once
// GLSL sources of the renderer's programs, written once and given a "#version 300 es" or a
// "#version 330 core" header by the context kind.

#include <string>

namespace engine::render_detail {

enum class ShaderDialect { Es300, Core330 };

struct ShaderSource {
    const char* name;
    const char* vertex;
    const char* fragment;
};

const ShaderSource& meshShader();
const ShaderSource& shadowShader();
const ShaderSource& uiShader();

/// The full text of one stage for the dialect.
std::string shaderText(ShaderDialect dialect, const char* body);

}  // namespace engine::render_detail
