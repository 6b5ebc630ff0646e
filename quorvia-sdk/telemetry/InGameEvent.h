#pragma once
// The game's telemetry events. The name travels beside the payload; the payload holds the
// event's properties under their own names, absent ones left out, doubles as 3.0.
#include <optional>
#include <string>

namespace quorvia {

class InGameEvent {
public:
    explicit InGameEvent(std::string name) : _name(std::move(name)) {}
    virtual ~InGameEvent() = default;
    const std::string& name() const { return _name; }
    virtual std::string ToJson() const;

private:
    std::string _name;
};

class NewGameStart : public InGameEvent {
public:
    NewGameStart() : InGameEvent("game.inGame.NewGameStart") {}
};

class FirstTimeUserExperienceStart : public InGameEvent {
public:
    FirstTimeUserExperienceStart() : InGameEvent("game.inGame.FTUEStart") {}
};

class FirstTimeUserExperienceComplete : public InGameEvent {
public:
    FirstTimeUserExperienceComplete() : InGameEvent("game.inGame.FTUEComplete") {}
};

class GameComplete : public InGameEvent {
public:
    GameComplete() : InGameEvent("game.inGame.GameComplete") {}
};

class FirstTimeUserExperienceStepComplete : public InGameEvent {
public:
    FirstTimeUserExperienceStepComplete(double stepNumber, std::optional<std::string> stepName,
                                        std::optional<std::string> stepDesc)
        : InGameEvent("game.inGame.FTUEStepComplete"),
          _stepNumber(stepNumber),
          _stepName(std::move(stepName)),
          stepDesc(std::move(stepDesc)) {}
    std::string ToJson() const override;

private:
    double _stepNumber;
    std::optional<std::string> _stepName;

public:
    std::optional<std::string> stepDesc;
};

class ProgressCheckpointComplete : public InGameEvent {
public:
    ProgressCheckpointComplete(double checkpointNumber, std::optional<std::string> checkpointName,
                               std::optional<std::string> checkpointType, std::optional<std::string> checkpointDesc)
        : InGameEvent("game.inGame.ProgressCheckpointComplete"),
          _checkpointNumber(checkpointNumber),
          _checkpointName(std::move(checkpointName)),
          _checkpointType(std::move(checkpointType)),
          checkpointDesc(std::move(checkpointDesc)) {}
    std::string ToJson() const override;

private:
    double _checkpointNumber;
    std::optional<std::string> _checkpointName;
    std::optional<std::string> _checkpointType;

public:
    std::optional<std::string> checkpointDesc;
};

class Custom : public InGameEvent {
public:
    Custom(std::string name, std::string json) : InGameEvent(std::move(name)), _json(std::move(json)) {}
    std::string ToJson() const override { return _json; }

private:
    std::string _json;
};

} // namespace quorvia
