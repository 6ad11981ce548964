#pragma once

#include "Scripts/EngineAPI/Core/Debug.h"

// The logger behind Debug: it drops what its type filter or its switch
// rejects and hands the rest, formatted by the runtime's composite
// formatting, to a log handler. Exceptions pass the type filter; a disabled
// logger drops everything. A null handler raises NullReferenceException when a
// message passes.
namespace OrvelEngine
{
// What takes formatted messages and exceptions (DebugLogHandler writes them to the engine's log).
class IScriptLogHandler
{
public:
    virtual void LogFormat(LogType type, calvex::Ref<Object> context, calvex::Ref<calvex::String> format,
                           calvex::Ref<calvex::Array<calvex::Ref<calvex::MObject>>> arguments) = 0;
    virtual void LogException(calvex::Ref<calvex::Exception> exception, calvex::Ref<Object> context) = 0;
    static void Reflect(calvex::ClassBuilder<IScriptLogHandler>& r);

protected:
    ~IScriptLogHandler() = default;
};

// What Debug logs through: a message object of a log type, with or without a context.
class IScriptLogger
{
public:
    virtual void Log(LogType type, calvex::Ref<calvex::MObject> message) = 0;
    virtual void Log(LogType type, calvex::Ref<calvex::MObject> message, calvex::Ref<Object> context) = 0;
    static void Reflect(calvex::ClassBuilder<IScriptLogger>& r);

protected:
    ~IScriptLogger() = default;
};

class ScriptLogger : public calvex::MObject, public IScriptLogger, public IScriptLogHandler
{
    CALVEX_CLASS(ScriptLogger, calvex::MObject);

    // Enabled, filter type Log (everything passes), over the handler.
    static calvex::Ref<ScriptLogger> New(calvex::Ref<IScriptLogHandler> handler);

    virtual calvex::Ref<IScriptLogHandler> get_logHandler();
    virtual void set_logHandler(calvex::Ref<IScriptLogHandler> handler);
    virtual bool get_logEnabled();
    virtual void set_logEnabled(bool enabled);
    virtual LogType get_filterLogType();
    virtual void set_filterLogType(LogType type);
    // False when disabled; else true for exceptions and for types up to the filter type.
    virtual bool IsLogTypeAllowed(LogType type);
    // A null message is "Null", any other object its own text form.
    static calvex::Ref<calvex::String> GetString(calvex::Ref<calvex::MObject> message);

    void Log(LogType type, calvex::Ref<calvex::MObject> message) override;
    void Log(LogType type, calvex::Ref<calvex::MObject> message, calvex::Ref<Object> context) override;
    void Log(calvex::Ref<calvex::MObject> message);
    void Log(calvex::Ref<calvex::String> tag, calvex::Ref<calvex::MObject> message);
    void LogError(calvex::Ref<calvex::String> tag, calvex::Ref<calvex::MObject> message);
    void LogFormat(LogType type, calvex::Ref<calvex::String> format,
                   calvex::Ref<calvex::Array<calvex::Ref<calvex::MObject>>> arguments);
    void LogFormat(LogType type, calvex::Ref<Object> context, calvex::Ref<calvex::String> format,
                   calvex::Ref<calvex::Array<calvex::Ref<calvex::MObject>>> arguments) override;
    void LogException(calvex::Ref<calvex::Exception> exception, calvex::Ref<Object> context) override;

    calvex::Ref<IScriptLogHandler> m_LogHandler;
    bool m_LogEnabled;
    LogType m_FilterLogType;

private:
    // The handler's LogFormat; callers test the filter first.
    void LogWithFormat(LogType type, const calvex::Ref<Object>& context, const char* format,
                       std::initializer_list<calvex::Ref<calvex::MObject>> arguments);
};
} // namespace OrvelEngine
