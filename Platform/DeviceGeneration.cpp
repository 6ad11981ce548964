/*
 * Turns a device model string into a numeric generation code, and such a code into a screen
 * density in dots per inch. Exact models and prefixes are tried first, then the iPad rules, then a
 * general code for the device family, and 0 stands for no match. The two public functions share
 * only the code numbers, so a new code needs a case in the density switch as well.
 */
#include "Platform/DeviceGeneration.h"

#include <cstdlib>
#include <cstring>

namespace
{
bool StartsWith(const char* text, const char* prefix)
{
    return strncmp(text, prefix, strlen(prefix)) == 0;
}

int Minor(const char* model, const char* prefix)
{
    // Callers test the prefix first, since this skips its length unchecked. atoi stops at the
    // first non-digit and gives 0 when there is no number: "iPad4,5" gives 5.
    return atoi(model + strlen(prefix));
}

int FamilyFallback(const char* model)
{
    if (StartsWith(model, "iPhone"))
        return 10001;
    if (StartsWith(model, "iPad"))
        return 10002;
    if (StartsWith(model, "iPod"))
        return 10003;
    return 0;
}

int IPadGeneration(const char* m)
{
    // "iPad2,4" gives 10 and "iPad2,5" gives 15.
    if (StartsWith(m, "iPad2,"))
        return Minor(m, "iPad2,") < 5 ? 10 : 15;
    if (StartsWith(m, "iPad3,"))
        return Minor(m, "iPad3,") < 4 ? 12 : 16;
    if (StartsWith(m, "iPad4,"))
    {
        int minor = Minor(m, "iPad4,");
        // Minor numbers up to 3 give 19, 4 to 6 give 20, and 7 or more give 23.
        return minor < 4 ? 19 : minor < 7 ? 20 : 23;
    }
    // Lower minor numbers, such as "iPad5,1", fall through to the family code 10002, as do the
    // "iPad6," models not listed below.
    if (StartsWith(m, "iPad5,") && Minor(m, "iPad5,") >= 3)
        return 24;
    if (StartsWith(m, "iPad6,"))
    {
        int minor = Minor(m, "iPad6,");
        if (minor == 7 || minor == 8)
            return 27;
        if (minor == 3 || minor == 4)
            return 28;
    }
    return FamilyFallback(m);
}
} // namespace

int DeviceGenerationFromModel(const char* m)
{
    if (m == nullptr)
        return 0;
    struct Prefix
    {
        const char* prefix;
        int code;
    };
    // The comma ends the major number, so "iPhone3," does not match a model such as "iPhone30,1".
    static const Prefix kPhones[] = {{"iPhone3,", 8},   {"iPhone4,", 11},  {"iPhone6,", 18},
                                     {"iPhone7,2", 21}, {"iPhone7,1", 22}, {"iPhone8,1", 25},
                                     {"iPhone8,2", 26}, {"iPod5,", 14}};
    if (strcmp(m, "iPhone2,1") == 0)
        return 3;
    if (StartsWith(m, "iPhone5,"))
        return Minor(m, "iPhone5,") < 3 ? 13 : 17;
    for (const Prefix& p : kPhones)
        if (StartsWith(m, p.prefix))
            return p.code;
    if (strcmp(m, "iPod4,1") == 0)
        return 9;
    // Phones and iPods without an entry come this way too: "iPhone9,1" matches no iPad rule and
    // gets 10001 from FamilyFallback.
    return IPadGeneration(m);
}

float DeviceDPIFromGeneration(int generation)
{
    switch (generation)
    {
    case 3:
    case 15:
        return 163.0f;
    case 10:
        return 132.0f;
    case 12:
    case 16:
    case 19:
    case 24:
    case 27:
    case 10002:
        return 264.0f;
    case 22:
    case 26:
        return 401.0f;
    case 8:
    case 9:
    case 11:
    case 13:
    case 14:
    case 17:
    case 18:
    case 20:
    case 21:
    case 23:
    case 25:
    case 28:
    case 10001:
    case 10003:
        return 326.0f;
    default:
        // Covers code 0 as well, so callers must be ready for a density of zero.
        return 0.0f;
    }
}
