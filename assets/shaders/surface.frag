// Surfaces: colour × texture × vertex colour, lit by the sun with a soft (half-Lambert)
// term over the ambient light, then blended toward the fog colour with distance.
precision mediump float;

in vec3 vWorldPosition;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;

uniform vec4 uColor;
uniform sampler2D uTexture;
// 1: the texture holds coverage in its red channel (glyphs), 0: colours.
uniform float uCoverageTexture;
uniform float uLit;
// 1: the mesh has no normals; each triangle is shaded by its own plane.
uniform float uFlatNormals;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
// x: start, y: end (metres), z: 1 when fog is on.
uniform vec3 uFog;
uniform vec3 uFogColor;

out vec4 fragColor;

void main() {
    vec4 texel = texture(uTexture, vUV);
    if (uCoverageTexture > 0.5) texel = vec4(1.0, 1.0, 1.0, texel.r);
    vec4 color = uColor * texel * vColor;
    if (uLit > 0.5) {
        vec3 n = uFlatNormals > 0.5 ? cross(dFdy(vWorldPosition), dFdx(vWorldPosition)) : vNormal;
        n = normalize(n);
        float soft = dot(n, -uSunDirection) * 0.5 + 0.5;
        color.rgb *= uAmbient + uSunColor * (soft * soft);
    }
    if (uFog.z > 0.5) {
        float d = distance(vWorldPosition, uCameraPosition);
        float f = clamp((d - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
        color.rgb = mix(color.rgb, uFogColor, f);
    }
    fragColor = color;
}
