// Fixed-function commands: parsed and kept, with the warnings of the forms
// that no longer do anything.
Shader "Tests/Legacy" {
Properties {
    _Color ("Main Color", Color) = (1,1,1,1)
    _SpecColor ("Spec Color", Color) = (1,1,1)
    _Shininess ("Shininess", Range (0.01, 1)) = 0.7
    _MainTex ("Base (RGB)", 2D) = "white" { TexGen SphereMap Matrix [_Rotation] LightmapMode }
}
#warning legacy shader kept for old content
SubShader {
    Lighting On
    Pass {
        Name "base"
        Material {
            Diffuse [_Color]
            Ambient (0.5, 0.5, 0.5, 1)
            Shininess [_Shininess]
            Specular [_SpecColor]
            Emission (0,0,0,0)
        }
        SeparateSpecular On
        ColorMaterial AmbientAndDiffuse
        Fog { Mode Linear Color (0.1, 0.2, 0.3, 1) Range 1, 100 Density 0.5 }
        AlphaTest Greater [_Cutoff]
        Color [_Color]
        BindChannels {
            Bind "Vertex", vertex
            Bind "texcoord1", texcoord0
            Bind "Tangent", texcoord7
            Bind "Normal", color
            Bind "Bogus", attr3
        }
        SetTexture [_MainTex] {
            constantColor (1, 1, 1, 0.5)
            combine texture * primary double, texture alpha
            Matrix [orvel_LightmapMatrix]
        }
        SetTexture [_Detail] {
            combine previous lerp(texture) constant
            combine previous * texture +- primary
            combine texture dot3 previous quad
            TexGen EyeLinear
        }
    }
    Pass {
        Lighting Off
        Cull Off
        Blend Off
        ZTest Off
        AlphaTest Off
        SetTexture [_MainTex] { combine one - texture }
    }
}
#line 40
Fallback Off
}
