if exist a (^2>&1^))
