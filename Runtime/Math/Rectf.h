#pragma once

// An axis-aligned rectangle by its lower-left corner and its size; serialized
// as "Rectf" (version 2) with the float members "x", "y", "width", "height".
struct Rectf
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    friend bool operator==(const Rectf&, const Rectf&) = default;

    static const char* GetTypeString() { return "Rectf"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(width, "width");
        transfer.Transfer(height, "height");
    }
};
