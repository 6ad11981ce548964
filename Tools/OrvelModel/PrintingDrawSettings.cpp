/*
 * Turns a draw pass into text on standard output, one line per call. AssemblyEntry names the
 * function that registers the class when StartScripting loads the tool's assembly. BeginDraw sets
 * drawCount back to 0, and each DrawTexture adds one to it.
 */
#include "Tools/OrvelModel/PrintingDrawSettings.h"

#include <cstdio>

namespace
{
void RegisterToolAssembly(calvex::AssemblyBuilder& a)
{
    a.Class<PrintingDrawSettings>("OrvelModel", "PrintingDrawSettings");
}
} // namespace

void PrintingDrawSettings::Reflect(calvex::ClassBuilder<PrintingDrawSettings>&)
{
}

void PrintingDrawSettings::BeginDraw()
{
    drawCount = 0;
    std::printf("BeginDraw\n");
}

void PrintingDrawSettings::DrawTexture(int32_t textureNumber, int32_t indexCount,
                                       const calvex::Ref<calvex::Array<uint16_t>>&,
                                       const calvex::Ref<calvex::Array<float>>& points,
                                       const calvex::Ref<calvex::Array<float>>&, float opacity,
                                       int32_t blendMode)
{
    ++drawCount;
    std::printf("DrawTexture texture %d opacity %.6g blend %d indices %d points", int(textureNumber),
                double(opacity), int(blendMode), int(indexCount));
    // Null points leave the line without coordinates; otherwise the whole array is printed,
    // whatever indexCount says.
    for (uint32_t i = 0; !points.IsNull() && i < points->Length(); ++i)
        std::printf(" %.6g", double((*points)[i]));
    std::printf("\n");
}

void PrintingDrawSettings::EndDraw()
{
    std::printf("EndDraw\n");
}

void PrintingDrawSettings::SetDrawable(const calvex::Ref<Puppet::DrawableId>& id)
{
    // The temporary UTF-8 string lives until printf has returned, so the pointer from c_str stays
    // valid for the call.
    std::printf("SetDrawable %s\n", id.IsNull() ? "(null)" : id->text->ToUtf8().c_str());
}

calvex::AssemblyEntry PrintingDrawSettings::AssemblyEntry()
{
    return calvex::AssemblyEntry{"OrvelModelTool.dll", &RegisterToolAssembly};
}
