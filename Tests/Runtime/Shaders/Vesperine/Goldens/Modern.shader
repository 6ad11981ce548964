// Properties of each kind, a category whose state reaches its subshader,
// programs with sub-programs for two APIs, a grab pass and a pass by name.
Shader "Tests/Modern" {
Properties {
    _Color ("Main Color", Color) = (1, 0.5, 0.25, 1)
    _Offset ("Offset", Vector) = (1, 2, 3)
    [HideInInspector] [Gamma] [Toggle] _Glossiness ("Smoothness", Range(0, 1)) = 0.5
    _Cutoff ("Cutoff", Float) = 0.25
    [NoScaleOffset] [sRGB] _MainTex ("Base", 2D) = "white" {}
    _Cube ("Reflection", Cube) = "" { TexGen CubeReflect }
    _ZTest ("Depth test", Int) = 4
}
Category {
    Tags { "Queue" = "Geometry+1" }
    ZWrite Off
    SubShader {
        Tags { "RenderType" = "Opaque" }
        LOD 200
        Pass {
            Name "depth"
            Tags { "LightMode" = "ShadowCaster" }
            ZWrite On
            ZTest [_ZTest]
            Offset 1, 1
            ColorMask 0
            GpuProgramID 7
            Program "vp" {
                SubProgram "gles3 " {
                    Keywords { "SHADOWS_DEPTH" "FOG_LINEAR" }
                    GpuProgramIndex 3
                }
                SubProgram "d3d11 " {
                    "never kept on gles3"
                }
            }
        }
        Blend SrcAlpha OneMinusSrcAlpha, One Zero
        Pass {
            Cull Front
            BlendOp RevSub
            Stencil {
                Ref [_StencilRef]
                Comp Equal
                Pass Replace
                ZFailFront IncrWrap
                CompBack Always
            }
            Program "vp" {
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    Bind "normal" Color
                    Matrix 0 [orvel_ObjectToWorld]
                    Vector 4 [_Color]
                    Vector 5 [_MainTex_ST] 2
                    ConstBuffer "PerDraw" 80
                    MatrixHalf 0 [orvel_MatrixV] 3
                    VectorInt 64 [_Count] 2
                    ScalarBool 76 [_Enabled]
                    BindCB "PerDraw" 1
                    SetTexture 0 [_MainTex] 2D 1
                    SetTexture [_Cube] Cube
                    SetBuffer 2 [_Data]
                    "#version 300 es
void main() {}"
                }
            }
            Program "fp" {
                SubProgram "gles3 gles " { "precision mediump float;" }
            }
            Program "fp" {
                SubProgram "gles3 " { "replaces the first" }
            }
        }
        GrabPass { Name "grab" Tags { "Kind" = "Grab" } "_BackgroundTexture" }
        UsePass "Tests/Other/BASE"
    }
}
SubShader { Pass { AlphaToMask On ZTest Greater } }
Fallback "Diffuse", 1
CustomEditor "ModernEditor"
Dependency "BaseMapShader" = "Tests/Base"
}
