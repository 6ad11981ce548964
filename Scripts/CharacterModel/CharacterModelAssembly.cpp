/*
 * Gives the runtime the managed names and type flags of the character model's classes as one
 * assembly. GetCharacterModelAssemblyEntry pairs the assembly's file name with a pointer to
 * RegisterCharacterModelAssembly, which fills the builder it receives by calling one helper per
 * group in a fixed order. The same builder goes through all the helpers, and what they add stays
 * in it. The fields and methods a class exposes are not listed here but described by the class, as
 * ModelManager does in its Reflect.
 */
#include "Scripts/CharacterModel/CharacterModelAssembly.h"

#include "Scripts/CharacterModel/Character/AccelerationFilter.h"
#include "Scripts/CharacterModel/Character/CharacterGameServices.h"
#include "Scripts/CharacterModel/Character/CharacterModel.h"
#include "Scripts/CharacterModel/Character/CharacterModelComponent.h"
#include "Scripts/CharacterModel/Character/DebugLineDrawer.h"
#include "Scripts/CharacterModel/Character/DefaultCharacterGameServices.h"
#include "Scripts/CharacterModel/Character/DragTargetPoint.h"
#include "Scripts/CharacterModel/Character/ModelChangeButton.h"
#include "Scripts/CharacterModel/Character/ModelDebugFlags.h"
#include "Scripts/CharacterModel/Character/ModelInputUpdater.h"
#include "Scripts/CharacterModel/Character/ModelManager.h"
#include "Scripts/CharacterModel/Character/ModelTouchController.h"
#include "Scripts/CharacterModel/Character/TouchTracker.h"
#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Drawing/ClipContext.h"
#include "Scripts/CharacterModel/Drawing/DrawBatch.h"
#include "Scripts/CharacterModel/Drawing/DrawableMesh.h"
#include "Scripts/CharacterModel/Drawing/EngineDrawSettings.h"
#include "Scripts/CharacterModel/Drawing/EnginePuppetModel.h"
#include "Scripts/CharacterModel/Drawing/EngineTextureSettings.h"
#include "Scripts/CharacterModel/Drawing/ImmediateDrawContext.h"
#include "Scripts/CharacterModel/Drawing/MaskContextBuilder.h"
#include "Scripts/CharacterModel/Drawing/MaskManager.h"
#include "Scripts/CharacterModel/Drawing/MaskTexturePool.h"
#include "Scripts/CharacterModel/Drawing/MatrixBuilder.h"
#include "Scripts/CharacterModel/Drawing/ModelMaterials.h"
#include "Scripts/CharacterModel/Drawing/QueuedDrawContext.h"
#include "Scripts/CharacterModel/Framework/ColorMatrixFactory.h"
#include "Scripts/CharacterModel/Framework/ExpressionMotion.h"
#include "Scripts/CharacterModel/Framework/ExpressionParam.h"
#include "Scripts/CharacterModel/Framework/EyeBlinkMotion.h"
#include "Scripts/CharacterModel/Framework/IModelSetting.h"
#include "Scripts/CharacterModel/Framework/IPlatformManager.h"
#include "Scripts/CharacterModel/Framework/JsonModelSetting.h"
#include "Scripts/CharacterModel/Framework/ModelBase.h"
#include "Scripts/CharacterModel/Framework/ModelMatrix.h"
#include "Scripts/CharacterModel/Framework/ModelPhysics.h"
#include "Scripts/CharacterModel/Framework/ModelPlatform.h"
#include "Scripts/CharacterModel/Framework/ModelPose.h"
#include "Scripts/CharacterModel/Framework/PriorityMotionQueue.h"
#include "Scripts/CharacterModel/Framework/ResourceLoader.h"
#include "Scripts/CharacterModel/Framework/ResourcePlatformManager.h"
#include "Scripts/CharacterModel/Framework/ViewMatrix.h"
#include "Scripts/CharacterModel/Runtime/AffineMatrix.h"
#include "Scripts/CharacterModel/Runtime/ByteReader.h"
#include "Scripts/CharacterModel/Runtime/DrawSettings.h"
#include "Scripts/CharacterModel/Runtime/DrawableState.h"
#include "Scripts/CharacterModel/Runtime/DrawingException.h"
#include "Scripts/CharacterModel/Runtime/JsonException.h"
#include "Scripts/CharacterModel/Runtime/JsonParser.h"
#include "Scripts/CharacterModel/Runtime/JsonValue.h"
#include "Scripts/CharacterModel/Runtime/KeyframeMotion.h"
#include "Scripts/CharacterModel/Runtime/MeshDrawableState.h"
#include "Scripts/CharacterModel/Runtime/ModelClock.h"
#include "Scripts/CharacterModel/Runtime/ModelFileRegistration.h"
#include "Scripts/CharacterModel/Runtime/ModelFormatException.h"
#include "Scripts/CharacterModel/Runtime/MotionQueue.h"
#include "Scripts/CharacterModel/Runtime/ObjectHolder.h"
#include "Scripts/CharacterModel/Runtime/OrderedMap.h"
#include "Scripts/CharacterModel/Runtime/PhysicsHair.h"
#include "Scripts/CharacterModel/Runtime/PuppetColor.h"
#include "Scripts/CharacterModel/Runtime/PuppetId.h"
#include "Scripts/CharacterModel/Runtime/PuppetLog.h"
#include "Scripts/CharacterModel/Runtime/PuppetMath.h"
#include "Scripts/CharacterModel/Runtime/PuppetRuntime.h"
#include "Scripts/CharacterModel/Runtime/PuppetState.h"
#include "Scripts/CharacterModel/Runtime/TextureSettings.h"
#include "Scripts/CharacterModel/Runtime/TextureSlot.h"
#include "Scripts/CharacterModel/Runtime/TextureTint.h"
#include "Scripts/CharacterModel/Runtime/ValueRecords.h"

namespace Puppet
{
namespace
{
// For classes used only through static members: an abstract type cannot be instantiated. Classes
// registered without flags take the builder's default instead.
constexpr uint32_t kStatic = calvex::TA::Public | calvex::TA::Abstract;
// Neither abstract nor sealed, so the value records can be instantiated and derived from.
constexpr uint32_t kRecord = calvex::TA::Public | calvex::TA::Serializable;

// The string is the managed name and does not depend on the C++ type's name, so renaming the C++
// class alone leaves the managed side unchanged. This holds for the other helpers too.
void RegisterServices(calvex::AssemblyBuilder& a)
{
    a.Class<PuppetLog>(kManagedNamespace, "PuppetLog", kStatic);
    // ModelManager::GetInstance calls this class to print the banner when it sets itself up.
    a.Class<PuppetRuntime>(kManagedNamespace, "PuppetRuntime", kStatic);
    a.Class<PuppetMath>(kManagedNamespace, "PuppetMath", kStatic);
    a.Class<PuppetColor>(kManagedNamespace, "PuppetColor", kStatic);
    a.Class<ModelFormatException>(kManagedNamespace, "ModelFormatException");
    a.Class<EndOfModelStreamException>(kManagedNamespace, "EndOfModelStreamException");
    a.Class<DrawingException>(kManagedNamespace, "DrawingException");
    a.Class<ByteReader>(kManagedNamespace, "ByteReader");
}

// The concrete kinds of identifier are sealed, so no further class can be derived from them.
void RegisterIdentifiers(calvex::AssemblyBuilder& a)
{
    const uint32_t kind = calvex::TA::Public | calvex::TA::Sealed;
    // Abstract, so an identifier object is always of some more specific type, never a bare
    // PuppetId.
    a.Class<PuppetId>(kManagedNamespace, "PuppetId", calvex::TA::Public | calvex::TA::Abstract);
    a.Class<ParameterId>(kManagedNamespace, "ParameterId", kind);
    a.Class<PartId>(kManagedNamespace, "PartId", kind);
    a.Class<DrawableId>(kManagedNamespace, "DrawableId", kind);
    a.Class<DeformerId>(kManagedNamespace, "DeformerId", kind);
}

// The rectangle and point types have no include of their own above; they come in with the other
// headers, so removing an include that looks unused can break this function.
void RegisterValueRecords(calvex::AssemblyBuilder& a)
{
    a.Class<AffineMatrix>(kManagedNamespace, "AffineMatrix", kRecord);
    a.Class<IntRect>(kManagedNamespace, "IntRect", kRecord);
    a.Class<IntPoint>(kManagedNamespace, "IntPoint", kRecord);
    a.Class<FloatRect>(kManagedNamespace, "FloatRect", kRecord);
    a.Class<FloatPoint>(kManagedNamespace, "FloatPoint", kRecord);
    a.Class<ObjectHolder>(kManagedNamespace, "ObjectHolder", kRecord);
}
// The drawables' per-model states and the renderer settings they draw through.
void RegisterDrawableStates(calvex::AssemblyBuilder& a)
{
    a.Class<DrawableState>(kManagedNamespace, "DrawableState");
    a.Class<MeshDrawableState>(kManagedNamespace, "MeshDrawableState");
    a.Class<TextureTint>(kManagedNamespace, "TextureTint");
    a.Class<TextureSettings>(kManagedNamespace, "TextureSettings");
    a.Class<TextureSlot>(kManagedNamespace, "TextureSlot");
    // The same flags as kStatic but written out: here Abstract marks a base whose objects come
    // from derived classes, not a holder of static members.
    a.Class<DrawSettings>(kManagedNamespace, "DrawSettings", calvex::TA::Public | calvex::TA::Abstract);
}

// The library's dictionary, the JSON reader of the character's setting files and the model setting.
void RegisterJsonReader(calvex::AssemblyBuilder& a)
{
    a.Class<OrderedMap>(kManagedNamespace, "OrderedMap", calvex::TA::Public | calvex::TA::Sealed);
    a.Class<JsonValue>(kManagedNamespace, "JsonValue", calvex::TA::Public | calvex::TA::Sealed);
    // Registered beside the parser and not with the exceptions in RegisterServices, so the JSON
    // types stay together.
    a.Class<JsonException>(kManagedNamespace, "JsonException");
    a.Class<JsonParser>(kManagedNamespace, "JsonParser", kStatic);
    // Interfaces go through a.Interface, which is given no flags here, and come ahead of the
    // classes in their group.
    a.Interface<IModelSetting>(kManagedNamespace, "IModelSetting");
    a.Class<JsonModelSetting>(kManagedNamespace, "JsonModelSetting", calvex::TA::Public | calvex::TA::Sealed);
}

// The model clock, motions, the queues that play them and the eye blink.
void RegisterMotions(calvex::AssemblyBuilder& a)
{
    // The only class in this group registered as static; the motions, queues and entries are
    // ordinary classes with instances.
    a.Class<ModelClock>(kManagedNamespace, "ModelClock", kStatic);
    a.Class<PuppetMotion>(kManagedNamespace, "PuppetMotion");
    a.Class<MotionParam>(kManagedNamespace, "MotionParam");
    a.Class<KeyframeMotion>(kManagedNamespace, "KeyframeMotion");
    a.Class<MotionQueueEntry>(kManagedNamespace, "MotionQueueEntry");
    a.Class<MotionQueue>(kManagedNamespace, "MotionQueue");
    a.Class<EyeBlinkMotion>(kManagedNamespace, "EyeBlinkMotion");
}

// The pendulums, the framework's physics and pose, and its matrices.
void RegisterMatricesAndPhysics(calvex::AssemblyBuilder& a)
{
    a.Class<PhysicsPoint>(kManagedNamespace, "PhysicsPoint");
    a.Class<PhysicsSource>(kManagedNamespace, "PhysicsSource");
    a.Class<PhysicsTarget>(kManagedNamespace, "PhysicsTarget");
    a.Class<PhysicsHair>(kManagedNamespace, "PhysicsHair");
    a.Class<ModelPhysics>(kManagedNamespace, "ModelPhysics");
    a.Class<PosePart>(kManagedNamespace, "PosePart");
    a.Class<ModelPose>(kManagedNamespace, "ModelPose");
    // ModelTouchController uses a Matrix44 to go from canvas to view units and the owner's
    // ModelMatrix, inverted, to go from view to canvas units.
    a.Class<Matrix44>(kManagedNamespace, "Matrix44");
    a.Class<ModelMatrix>(kManagedNamespace, "ModelMatrix");
    a.Class<ViewMatrix>(kManagedNamespace, "ViewMatrix");
    a.Class<ColorMatrixFactory>(kManagedNamespace, "ColorMatrixFactory", kStatic);
}

// The framework's resource access and model base.
void RegisterModelBase(calvex::AssemblyBuilder& a)
{
    a.Interface<IPlatformManager>(kManagedNamespace, "IPlatformManager");
    // Holds no instance itself: ModelManager::GetInstance makes a ResourcePlatformManager,
    // registered below, and hands it over through the static SetManager.
    a.Class<ModelPlatform>(kManagedNamespace, "ModelPlatform", kStatic);
    a.Class<ResourceLoader>(kManagedNamespace, "ResourceLoader", kStatic);
    a.Class<ResourcePlatformManager>(kManagedNamespace, "ResourcePlatformManager");
    a.Class<PriorityMotionQueue>(kManagedNamespace, "PriorityMotionQueue");
    // RegisterModelBase runs just before RegisterCharacter, so the framework's classes are in the
    // builder ahead of the character's own.
    a.Class<ModelBase>(kManagedNamespace, "ModelBase");
}

// The character, its game's services, component, manager and debug switches (char-core).
void RegisterCharacter(calvex::AssemblyBuilder& a)
{
    a.Interface<CharacterGameServices>(kManagedNamespace, "CharacterGameServices");
    // Of the three service types only DefaultCharacterGameServices can be instantiated; the others
    // are an interface and a static class.
    a.Class<CharacterServices>(kManagedNamespace, "CharacterServices", kStatic);
    a.Class<DefaultCharacterGameServices>(kManagedNamespace, "DefaultCharacterGameServices");
    // The switches are static, so turning on LogEnabled or TouchLogEnabled affects every manager
    // and touch controller at once.
    a.Class<ModelDebugFlags>(kManagedNamespace, "ModelDebugFlags", kStatic);
    a.Class<CharacterModel>(kManagedNamespace, "CharacterModel");
    a.Class<CharacterModelComponent>(kManagedNamespace, "CharacterModelComponent");
    // Managed code gets at the one manager through GetInstance, which ModelManager's Reflect
    // exposes together with the static instance field.
    a.Class<ModelManager>(kManagedNamespace, "ModelManager");
    a.Class<ModelChangeButton>(kManagedNamespace, "ModelChangeButton");
}

// Expressions: parameter changes an expression queue fades in and keeps.
void RegisterExpressions(calvex::AssemblyBuilder& a)
{
    // The parameter change is registered before the motion that belongs with it; both are ordinary
    // classes.
    a.Class<ExpressionParam>(kManagedNamespace, "ExpressionParam");
    a.Class<ExpressionMotion>(kManagedNamespace, "ExpressionMotion");
}

// The engine drawing: meshes, batches, the two settings kinds and the shared materials.
void RegisterEngineDrawing(calvex::AssemblyBuilder& a)
{
    a.Class<EngineTextureSettings>(kManagedNamespace, "EngineTextureSettings");
    a.Class<DrawableMesh>(kManagedNamespace, "DrawableMesh");
    a.Class<DrawBatch>(kManagedNamespace, "DrawBatch");
    // Abstract like DrawSettings, which RegisterDrawableStates has already added by the time this
    // helper runs.
    a.Class<EngineDrawSettings>(kManagedNamespace, "EngineDrawSettings",
                                calvex::TA::Public | calvex::TA::Abstract);
    a.Class<ImmediateDrawContext>(kManagedNamespace, "ImmediateDrawContext");
    a.Class<QueuedDrawContext>(kManagedNamespace, "QueuedDrawContext");
    a.Class<ModelMaterials>(kManagedNamespace, "ModelMaterials");
}

// The masks and the engine-bound model (after the engine draw settings they draw through).
void RegisterMasksAndEngineModel(calvex::AssemblyBuilder& a)
{
    a.Class<MatrixBuilder>(kManagedNamespace, "MatrixBuilder");
    a.Class<ClipContext>(kManagedNamespace, "ClipContext");
    a.Class<MaskTextureSlot>(kManagedNamespace, "MaskTextureSlot");
    // The pool is static while its slots are objects, so there is one pool for the process and not
    // one for each model.
    a.Class<MaskTexturePool>(kManagedNamespace, "MaskTexturePool", kStatic);
    a.Class<MaskManager>(kManagedNamespace, "MaskManager");
    a.Class<EnginePuppetModel>(kManagedNamespace, "EnginePuppetModel");
    // The one statement in these helpers that adds no class: it puts the default mask builder in
    // place as a side effect of registering the assembly. Dropping or moving this helper therefore
    // changes more than the list of types.
    MaskContextBuilder::InstallDefault();
}

// Touches, the face direction and tilt, and the hit-area lines (char-input).
void RegisterTouchAndTilt(calvex::AssemblyBuilder& a)
{
    a.Class<TouchTracker>(kManagedNamespace, "TouchTracker");
    a.Class<DragTargetPoint>(kManagedNamespace, "DragTargetPoint");
    // Not static, although its acceleration input and shake sum are static members: each
    // controller makes its own filter for the smoothed values.
    a.Class<AccelerationFilter>(kManagedNamespace, "AccelerationFilter");
    a.Class<DebugLineDrawer>(kManagedNamespace, "DebugLineDrawer", kStatic);
    // Comes after the tracker, drag target and filter, the types of three of its reflected fields.
    a.Class<ModelTouchController>(kManagedNamespace, "ModelTouchController");
    a.Class<ModelInputUpdater>(kManagedNamespace, "ModelInputUpdater");
}
} // namespace

// The only function that calls the helpers above, which are local to this file. A new class needs
// a line in one of them, and a new helper needs a call here, or the class stays out of the
// assembly.
void RegisterCharacterModelAssembly(calvex::AssemblyBuilder& a)
{
    // Services first: every class below logs, raises or reads through them.
    RegisterServices(a);
    RegisterIdentifiers(a);
    RegisterValueRecords(a);
    // Registered directly, since it belongs to none of the groups; it stands between the value
    // records and the model file classes.
    a.Class<PuppetState>(kManagedNamespace, "PuppetState");
    // The model file classes have a registration function of their own outside this file, so a
    // class of that kind is added there.
    RegisterModelFileClasses(a);
    RegisterDrawableStates(a);
    RegisterJsonReader(a);
    RegisterMotions(a);
    RegisterMatricesAndPhysics(a);
    RegisterExpressions(a);
    RegisterEngineDrawing(a);
    // Has to stay after RegisterEngineDrawing, whose draw settings the masks draw through.
    RegisterMasksAndEngineModel(a);
    RegisterModelBase(a);
    RegisterCharacter(a);
    RegisterTouchAndTilt(a);
}

// Registers nothing itself: the entry only carries the function's address, and the classes are
// added when that function is called with a builder.
calvex::AssemblyEntry GetCharacterModelAssemblyEntry()
{
    return calvex::AssemblyEntry{kAssemblyFileName, &RegisterCharacterModelAssembly};
}
} // namespace Puppet
