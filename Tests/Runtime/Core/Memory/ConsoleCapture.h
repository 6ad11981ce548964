#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

// Collects what the engine prints to the console while it is alive (console
// output goes to stdout).
class ConsoleCapture
{
public:
    ConsoleCapture()
    {
        fflush(stdout);
        m_Saved = stdout;
        stdout = open_memstream(&m_Buffer, &m_Size);
    }
    ~ConsoleCapture() { Stop(); }

    std::string Text()
    {
        Stop();
        return m_Text;
    }

private:
    void Stop()
    {
        if (m_Saved == nullptr)
            return;
        fclose(stdout);
        stdout = m_Saved;
        m_Saved = nullptr;
        m_Text.assign(m_Buffer, m_Size);
        free(m_Buffer);
    }

    FILE* m_Saved = nullptr;
    char* m_Buffer = nullptr;
    size_t m_Size = 0;
    std::string m_Text;
};
