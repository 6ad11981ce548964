/*
 * Takes a mesh through the object system: class registration, creation by class ID, writing to
 * bytes and reading back through the base-class pointer. The classes have to be set up before the
 * first Produce, and both objects are destroyed before the classes are cleaned up.
 */
#include "Runtime/Graphics/Mesh/Mesh.h"

#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Player/ObjectRegistryStartup.h"
#include "Runtime/Transfer/BinaryStreamReader.h"
#include "Runtime/Transfer/MemoryCacheReader.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/Runtime/Graphics/Mesh/MeshTestSupport.h"
#include "Tests/Runtime/Transfer/SerializeTestUtilities.h"

#include <gtest/gtest.h>

// Start-up registers the mesh as class 43 under NamedObject, so loading
// produces it by ID and its virtual passes carry the name and the geometry.
TEST_F(FreshObjectRegistry, StartUpRegistersTheMeshClassAndItsObjectsStoreThemselves)
{
    SetUpObjectClasses();
    const ClassInfo* info = Object::ClassIDToClassInfo(Mesh::kClassID);
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->className, "Mesh");
    EXPECT_TRUE(IsDerivedFromClassID(Mesh::kClassID, NamedObject::kClassID));

    auto* source =
        static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    ASSERT_NE(source, nullptr);
    source->SetName("quad");
    BuildTestMesh(*source, 4, true, {{kTopologyTriangles, {0, 1, 2, 0, 2, 3}}});
    const dynamic_array<uint8_t> bytes = WriteToBytes(*source);
    Object* produced = Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreationModeNormal);
    ASSERT_NE(produced, nullptr);
    EXPECT_EQ(produced->GetClassID(), Mesh::kClassID);
    // The reading is bracketed by Start and End on the cached reader, and both the bytes and this
    // reader over them stay alive until End.
    MemoryCacheReader stored(bytes);
    BinaryStreamReader reader;
    reader.GetCachedReader().Start(&stored, 0, bytes.size());
    produced->VirtualTransferRead(reader);
    reader.GetCachedReader().End();
    // The cast itself checks nothing; it rests on the class ID compared above.
    const auto& read = static_cast<const Mesh&>(*produced);
    EXPECT_STREQ(read.GetName(), "quad");
    EXPECT_EQ(read.GetVertexCount(), 4u);
    // The size is in bytes: six 16-bit indices take 12.
    EXPECT_EQ(read.GetIndexBuffer().size(), 12u);
    DestroyObjectInstance(produced);
    DestroyObjectInstance(source);
    CleanupObjectClasses();
}
