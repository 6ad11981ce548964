#pragma once

// Three rows of four floats, held by columns (e00, e10, e20, e01, ...) and
// stored by rows ("e00" .. "e23"). A plain record: callers give it meaning.
struct Matrix3x4f
{
    float m[12] = {};

    float& Get(int row, int column) { return m[column * 3 + row]; }
    float Get(int row, int column) const { return m[column * 3 + row]; }

    static const char* GetTypeString() { return "Matrix3x4f"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        static constexpr const char* kNames[3][4] = {
            {"e00", "e01", "e02", "e03"}, {"e10", "e11", "e12", "e13"}, {"e20", "e21", "e22", "e23"}};
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column)
                transfer.Transfer(Get(row, column), kNames[row][column]);
    }
};
static_assert(sizeof(Matrix3x4f) == 48);
