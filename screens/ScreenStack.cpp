// ScreenStack: push, pop and change with deferred deletion of popped screens.
#include "screens/ScreenStack.h"

ScreenStack::~ScreenStack()
{
    PopAll();
    Collect();
}

bool ScreenStack::Push(std::unique_ptr<ScreenBase> screen)
{
    if (!screen)
        return false;
    ScreenBase* raw = screen.get();
    m_screens.push_back(std::move(screen));
    return raw->Enter();
}

bool ScreenStack::Pop()
{
    if (m_screens.empty())
        return false;
    std::unique_ptr<ScreenBase> top = std::move(m_screens.back());
    m_screens.pop_back();
    top->Leave();
    m_popped.push_back(std::move(top));
    return true;
}

bool ScreenStack::ChangeScreen(std::unique_ptr<ScreenBase> screen)
{
    Pop();
    return Push(std::move(screen));
}

void ScreenStack::PopAll()
{
    while (Pop()) { }
}

void ScreenStack::Collect()
{
    // Deleting a screen may not pop others, but take the list first all the same.
    std::vector<std::unique_ptr<ScreenBase>> popped = std::move(m_popped);
    m_popped.clear();
}
