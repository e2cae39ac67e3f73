#pragma once
// The skin-change announcement and its process-wide observer: the skin picker announces a
// background colour or image, and every registered receiver (the main window) paints with it.
#include <windows.h>
#include <map>
#include <string>

struct SkinChangedParam {
    bool bColor = false;       // true: a background colour; false: a background image
    DWORD bkcolor = 0;         // ARGB, when bColor
    std::wstring bgimage;      // the image path, when !bColor (relative: below the skin folder)
};

template <typename ReturnT, typename ParamT> class ReceiverImplBase;

template <typename ReturnT, typename ParamT>
class ObserverImplBase {
public:
    virtual ~ObserverImplBase() = default;
    virtual void AddReceiver(ReceiverImplBase<ReturnT, ParamT>* receiver) = 0;
    virtual void RemoveReceiver(ReceiverImplBase<ReturnT, ParamT>* receiver) = 0;
    virtual ReturnT Broadcast(ParamT param) = 0;
    virtual ReturnT Notify(ParamT param) = 0;
};

template <typename ReturnT, typename ParamT>
class ReceiverImplBase {
public:
    virtual ~ReceiverImplBase() = default;
    virtual int AddObserver(ObserverImplBase<ReturnT, ParamT>* observer) = 0;
    virtual void RemoveObserver() = 0;
    virtual ReturnT Receive(ParamT param) = 0;
    virtual ReturnT Respond(ParamT param, ObserverImplBase<ReturnT, ParamT>* observer) = 0;
};

template <typename ReturnT, typename ParamT>
class ObserverImpl : public ObserverImplBase<ReturnT, ParamT> {
public:
    void AddReceiver(ReceiverImplBase<ReturnT, ParamT>* receiver) override {
        if (!receiver) return;
        m_receivers[m_count] = receiver;
        receiver->AddObserver(this);
        ++m_count;
    }
    void RemoveReceiver(ReceiverImplBase<ReturnT, ParamT>* receiver) override {
        if (!receiver) return;
        for (auto it = m_receivers.begin(); it != m_receivers.end(); ++it) {
            if (it->second == receiver) {
                m_receivers.erase(it);
                return;
            }
        }
    }
    ReturnT Broadcast(ParamT param) override {
        for (auto& entry : m_receivers) entry.second->Receive(param);
        return ReturnT();
    }
    ReturnT Notify(ParamT param) override {
        for (auto& entry : m_receivers) entry.second->Respond(param, this);
        return ReturnT();
    }
    size_t ReceiverCount() const { return m_receivers.size(); }

private:
    std::map<int, ReceiverImplBase<ReturnT, ParamT>*> m_receivers;
    int m_count = 0;
};

template <typename ReturnT, typename ParamT>
class ReceiverImpl : public ReceiverImplBase<ReturnT, ParamT> {
public:
    int AddObserver(ObserverImplBase<ReturnT, ParamT>* observer) override {
        m_observers[m_count] = observer;
        return ++m_count;
    }
    void RemoveObserver() override {
        for (auto& entry : m_observers) entry.second->RemoveReceiver(this);
        m_observers.clear();
    }
    ReturnT Receive(ParamT) override { return ReturnT(); }
    ReturnT Respond(ParamT, ObserverImplBase<ReturnT, ParamT>*) override { return ReturnT(); }

private:
    std::map<int, ObserverImplBase<ReturnT, ParamT>*> m_observers;
    int m_count = 0;
};

using SkinObserver = ObserverImpl<int, SkinChangedParam>;

// The process's observer, created on first use and kept to the end of the process.
SkinObserver* GetSkinObserver();
void SkinObserverAddReceiver(SkinObserver* observer, ReceiverImplBase<int, SkinChangedParam>* receiver);
void SkinObserverBroadcast(SkinObserver* observer, SkinChangedParam param);
