// The clip of one nested panel, written once for every language of the
// kit's shaders: GLSL, and Metal, whose programs name its vector types as
// GLSL does. A level's range takes a position into the panel's square, -1
// to 1 inside: (x, y) its offset, (z, w) its scale. Its arguments: the
// sharpness of the square's edges (x, y), and the sine and cosine of the
// panel's turn (z, w) against the draw call's own panel.
vec2 ClipSquarePosition(vec2 p, vec4 range)
{
    return p * range.zw + range.xy;
}

// A position in the draw call's own panel turned into an outer panel's axes.
vec2 ClipTurned(vec2 p, vec4 args)
{
    return vec2(p.x * args.w - p.y * args.z, p.x * args.z + p.y * args.w);
}

// 1 inside the square farther than 1 / sharpness from its edges, falling to
// 0 at them.
float ClipAlpha(vec2 u, vec2 sharpness)
{
    vec2 inside = (vec2(1.0, 1.0) - abs(u)) * sharpness;
    return clamp(min(inside.x, inside.y), 0.0, 1.0);
}
