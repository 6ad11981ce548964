/*
 * Checks the matrix array products against the plain matrix operator on random matrices. The
 * reference comparisons allow a tolerance, since the order of the arithmetic may differ, while the
 * in-place and identity cases compare bytes.
 */
#include "Runtime/Graphics/VertexKernels/MatrixArrays.h"

#include "KernelTestSupport.h"

#include <gtest/gtest.h>

namespace
{
std::vector<Matrix4x4f> RandomMatrices(uint32_t count, uint32_t seed)
{
    const std::vector<uint8_t> bytes = RandomFloatBytes(size_t(count) * 16, seed);
    std::vector<Matrix4x4f> matrices(count);
    // Each matrix takes 16 floats, so the byte block and the array have the same length.
    std::memcpy(static_cast<void*>(matrices.data()), bytes.data(), bytes.size());
    return matrices;
}

TEST(MatrixArrays, ProductWithBaseMatchesTheMatrixProductAndMayWriteOverB)
{
    for (uint32_t count : {1u, 2u, 5u})
    {
        const Matrix4x4f a = AwkwardMatrix(0.25f);
        std::vector<Matrix4x4f> b = RandomMatrices(count, 1), c = RandomMatrices(count, 2);
        std::vector<Matrix4x4f> out(count);
        MultiplyMatrixArrayWithBase(a, b.data(), c.data(), out.data(), count);
        for (uint32_t i = 0; i < count; ++i)
            EXPECT_TRUE(CompareMatricesApproximately(out[i], a * b[i] * c[i], 1e-4f)) << i;
        // The output is now b itself, so each b[i] must be read in full before it is overwritten;
        // the result must equal the separate output bit for bit.
        MultiplyMatrixArrayWithBase(a, b.data(), c.data(), b.data(), count);
        for (uint32_t i = 0; i < count; ++i)
            EXPECT_EQ(std::memcmp(&b[i], &out[i], sizeof(Matrix4x4f)), 0) << i;
    }
}

TEST(MatrixArrays, IdentityBaseAndBindPosesLeaveTheBonesUnchanged)
{
    const std::vector<Matrix4x4f> b = RandomMatrices(3, 3);
    const std::vector<Matrix4x4f> identity(3);
    std::vector<Matrix4x4f> out(3);
    MultiplyMatrixArrayWithBase(Matrix4x4f(), b.data(), identity.data(), out.data(), 3);
    // Multiplying by 1 and adding zero products is exact, so no tolerance is needed.
    EXPECT_EQ(std::memcmp(out.data(), b.data(), 3 * sizeof(Matrix4x4f)), 0);
}

TEST(MatrixArrays, PairwiseProductsMatchTheMatrixProduct)
{
    const std::vector<Matrix4x4f> a = RandomMatrices(4, 4), b = RandomMatrices(4, 5);
    std::vector<Matrix4x4f> out(4);
    MultiplyMatrixArrays(a.data(), b.data(), out.data(), 4);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_TRUE(CompareMatricesApproximately(out[i], a[i] * b[i], 1e-4f)) << i;
}
} // namespace
