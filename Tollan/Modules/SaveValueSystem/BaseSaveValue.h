#pragma once
#include "Engine/Content/Asset.h"
#include "Engine/Core/Event.h"
#include "Engine/Storage/SaveStore.h"
#include "Engine/UI/Graphic.h"

#include <string>

namespace Tollan::Modules::SaveValueSystem {

// A persisted player setting (sound on, volume ...): one typed value stored under a prefix + itemID key.
// Loaded at boot, changed by controls or code, written back at a framework save only when it changed.
class BaseSaveValue : public Engine::Asset {
public:
    std::string itemID = "ID";
    std::string itemName = "Item Name";
    Engine::Ref<Engine::UI::Sprite> itemSprite;

    static void DeclareFields(Engine::FieldList<BaseSaveValue>& f) {
        f("itemID", &BaseSaveValue::itemID)("itemName", &BaseSaveValue::itemName)("itemSprite",
                                                                                  &BaseSaveValue::itemSprite);
    }

    const std::string& ItemID() const { return itemID; }
    const std::string& ItemName() const { return itemName; }
    Engine::UI::Sprite* ItemSprite() const { return itemSprite.Get(); }

    // Loads the stored value (the kind's default when absent), raises the change event, clears the dirty
    // flag.
    virtual void Setup() = 0;
    // Writes the value when it was set since the last load or save.
    virtual void Save() = 0;

    bool HasChanged() const { return _hasChanged; }

protected:
    virtual std::string GetStoreKey() const = 0;
    bool _hasChanged = false;
};

// The shared behaviour of the three kinds; Clamp, Load and Store are what differs.
template <typename T> class TypedSaveValue : public BaseSaveValue {
public:
    Engine::Event<T> OnValueChanged;

    T CurrentValue() const { return _currentValue; }

    void Setup() override {
        SetCurrentValue(LoadStored());
        // A value corrected by clamping stays unwritten until it is set again.
        _hasChanged = false;
    }

    void Save() override {
        if (!_hasChanged) return;
        Store(_currentValue);
        _hasChanged = false;
    }

    // Raises the event even when the value is the same, and always marks the value for the next save.
    void SetValue(T value) {
        SetCurrentValue(value);
        _hasChanged = true;
    }

protected:
    virtual T Clamp(T value) const { return value; }
    virtual T LoadStored() const = 0;
    virtual void Store(T value) const = 0;

    void SetCurrentValue(T value) {
        _currentValue = Clamp(value);
        OnValueChanged.Invoke(_currentValue);
    }

    T _currentValue{};
};

} // namespace Tollan::Modules::SaveValueSystem
