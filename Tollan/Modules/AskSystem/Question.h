#pragma once
#include "Engine/Core/Math.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Tollan::Modules::AskSystem {

// One answer of a question: the button's text and colour, and what choosing it does.
class QuestionAnswer {
public:
    QuestionAnswer(std::string answer, const Engine::Color& color, std::function<void()> callback = {})
        : _answer(std::move(answer)), _color(color), _callback(std::move(callback)) {}

    const std::string& Answer() const { return _answer; }
    const Engine::Color& Color() const { return _color; }
    // Runs the answer's action, when it has one.
    void Select() const {
        if (_callback) _callback();
    }

private:
    std::string _answer;
    Engine::Color _color;
    std::function<void()> _callback;
};

// A question and its answers in display order. Copies share one answer list, so a question is cheap to
// hand around and the popup's buttons keep their answers alive.
class Question {
public:
    Question(std::string text, std::vector<QuestionAnswer> answers)
        : _text(std::move(text)),
          _answers(std::make_shared<const std::vector<QuestionAnswer>>(std::move(answers))) {}
    Question(std::string text, std::shared_ptr<const std::vector<QuestionAnswer>> answers)
        : _text(std::move(text)),
          _answers(answers ? std::move(answers) : std::make_shared<const std::vector<QuestionAnswer>>()) {}

    const std::string& Text() const { return _text; }
    const std::vector<QuestionAnswer>& QuestionAnswers() const { return *_answers; }
    const std::shared_ptr<const std::vector<QuestionAnswer>>& SharedAnswers() const { return _answers; }

private:
    std::string _text;
    std::shared_ptr<const std::vector<QuestionAnswer>> _answers;
};

} // namespace Tollan::Modules::AskSystem
