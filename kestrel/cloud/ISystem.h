#pragma once
// The marker and step interfaces the cloud service runs its parts through.
// Bases are virtual so one object may implement several step interfaces and
// still be a single ISystem.

namespace kestrel {

class IReset {
public:
    virtual ~IReset() = default;
    virtual void Reset() = 0;
};

class ISystem : public virtual IReset {};

class IInitialiseSystem : public virtual ISystem {
public:
    virtual void Initialise() = 0;
};

class IExecuteSystem : public virtual ISystem {
public:
    virtual void Execute() = 0;
};

class IDestroySystem : public virtual ISystem {
public:
    virtual void Destroy() = 0;
};

// Stepped by the sync engine, not by the host.
class IRequestExecuteSystem : public virtual ISystem {
public:
    virtual void RequestExecute() = 0;
};

class IComponentData : public virtual IReset {};

} // namespace kestrel
