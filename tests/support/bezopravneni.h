#pragma once

// While it lives, the calling thread obeys file permissions even when the tests run as root: it drops the
// capabilities that override them (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER) from its effective
// set and restores them when it ends. Capabilities belong to each thread, so other threads keep theirs.
// Without root it changes nothing. ok() is false when the capabilities could not be dropped.
class BezOpravneni {
public:
    BezOpravneni();
    ~BezOpravneni();
    BezOpravneni(const BezOpravneni&) = delete;
    BezOpravneni& operator=(const BezOpravneni&) = delete;
    bool ok() const { return m_ok; }

private:
    bool m_ok = true;
    bool m_zmeneno = false;
    unsigned m_puvodni[2] = {0, 0};
};
