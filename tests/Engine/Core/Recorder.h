/*
 * Each lifecycle callback appends the recorder's label, a dot and the step's name to the journal,
 * so the order of the entries is the order in which the callbacks ran, across objects as well as
 * within one. The priority variants inherit those callbacks and differ in the ExecutionOrder
 * constant they declare, which lets a test compare call order between priorities.
 */
#pragma once
// Components that write their lifecycle steps into one shared journal, for order tests.
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/GameObject.h"

#include <string>
#include <vector>

namespace CoreTests {

// One mutable list for the whole process; entries stay until a caller clears them, so leftovers
// would mix with a later test's steps.
std::vector<std::string>& Journal();

class Recorder : public Engine::Component {
    ENGINE_OBJECT(Recorder)
public:
    std::string label = "?";
    Engine::Ref<Engine::GameObject> other;
    static void DeclareFields(Engine::FieldList<Recorder>& f) { f("label", &Recorder::label)("other", &Recorder::other); }

    void Awake() override { Journal().push_back(label + ".Awake"); }
    void OnEnable() override { Journal().push_back(label + ".OnEnable"); }
    void Start() override { Journal().push_back(label + ".Start"); }
    void Update() override { Journal().push_back(label + ".Update"); }
    void OnDisable() override { Journal().push_back(label + ".OnDisable"); }
    void OnDestroy() override { Journal().push_back(label + ".OnDestroy"); }
};

// The same recorder at other execution priorities.
#define CORE_TESTS_PRIORITY_RECORDER(Name, Order)                                                               \
    class Name : public Recorder {                                                                              \
        ENGINE_OBJECT(Name)                                                                                     \
    public:                                                                                                     \
        static constexpr int ExecutionOrder = Order;                                                            \
        static void DeclareFields(Engine::FieldList<Name>& f) { f.Base<Recorder>(); }                           \
    };

// Entries carry the label and not the type name, so recorders of different priorities need
// different labels to be told apart.
CORE_TESTS_PRIORITY_RECORDER(RecorderM100, -100)
CORE_TESTS_PRIORITY_RECORDER(RecorderM50, -50)
CORE_TESTS_PRIORITY_RECORDER(RecorderM40, -40)
CORE_TESTS_PRIORITY_RECORDER(RecorderM20, -20)
CORE_TESTS_PRIORITY_RECORDER(RecorderM10, -10)

} // namespace CoreTests
