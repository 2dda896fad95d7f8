#pragma once
// What a component or asset class header needs to declare its designer fields. The .cpp file that
// registers the class includes Engine/Content/RegisterType.h.
#include "Engine/Content/FieldList.h"
#include "Engine/Core/TypeInfo.h"

// A class registers with `ENGINE_OBJECT(Class)` in its body (Engine/Core/TypeInfo.h) and may declare
// `static constexpr int ExecutionOrder = -50;` (lower runs first; default 0) and
// `static void DeclareFields(Engine::FieldList<Self>& f)` listing its designer fields.
