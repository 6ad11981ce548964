/*
 * Holds the wrappers' destructor, since deleting a record needs its complete type and the header
 * only forward declares the records. A wrapper over a further record type needs its own
 * instantiation line here, or its destructor will not link.
 */
#include "Runtime/Mono/EngineValueTypes.h"

#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Mono/GUIStyleRecord.h"

namespace OrvelEngine
{
template <class Record> NativeRecordWrapper<Record>::~NativeRecordWrapper()
{
    // Frees whatever pointer is still in the field; after Cleanup that is null, and delete does
    // nothing. A RectOffset handle that borrows its record must therefore have cleared the field
    // in its own destructor, which runs before this one.
    delete m_Ptr;
}
template class NativeRecordWrapper<AnimationCurveTpl<float>>;
template class NativeRecordWrapper<GradientNEW>;
// The leading :: picks the native record; inside this namespace, plain RectOffset would mean the
// managed wrapper class of the same name.
template class NativeRecordWrapper<::RectOffset>;
template class NativeRecordWrapper<::GUIStyle>;
} // namespace OrvelEngine
